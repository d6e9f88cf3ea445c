// `orqtb recover` killed (SIGKILL) at random moments of a rollback of a
// large update, then run again: every file ends byte for byte as before
// the update, whether the kill came before, during or after the rollback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "basemend/undo_update_fixture.h"
#include "testing/child_process.h"

namespace orq::orqtb {
namespace {

using basemend::test_support::FileBytes;
using basemend::test_support::JournalledTextbase;
using basemend::test_support::JournalledUpdate;
using basemend::test_support::UndoChange;

// Starts `program recover base` with its output thrown away.
pid_t start_recover(const std::string& program, const std::string& base) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, STDOUT_FILENO);
    ::dup2(null_fd, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), "recover", base.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

void sleep_us(int64_t us) {
  struct timespec ts;
  ts.tv_sec = us / 1000000;
  ts.tv_nsec = static_cast<long>(us % 1000000) * 1000;
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

FileBytes without_lock_file(FileBytes files) {
  files.erase("TB.OR%");
  return files;
}

// Scattered overwrites in every file (many across one another), an append
// and a file cut short: a journal of about a megabyte.
std::vector<UndoChange> large_update(const JournalledTextbase& tb, std::mt19937& random) {
  std::vector<UndoChange> changes;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : tb.before) names.push_back(name);
  for (int i = 0; i < 600; ++i) {
    const std::string& name = names[random() % names.size()];
    const size_t length = tb.before.at(name).size();
    const uint64_t offset = random() % length;
    changes.push_back(basemend::test_support::write_at(name, offset, std::string(1 + random() % 3000, 'w')));
  }
  changes.push_back(basemend::test_support::cut_to("TB.FTX", tb.before.at("TB.FTX").size() / 3));
  changes.push_back(basemend::test_support::write_at("TB.TIX", tb.before.at("TB.TIX").size(), std::string(50000, 'a')));
  return changes;
}

TEST(OrqtbRecoverKill, KilledAtRandomMomentsItRunsAgainToTheSameBytes) {
  const std::string program = orq::testing::bin_path("orqtb");
  if (program.empty()) GTEST_SKIP() << "ORQ_BIN_DIR is not set: run the tests through ctest";
  constexpr size_t SCALE = 8000;  // files of 0.1 to 2.4 MB
  std::mt19937 random(20270103);

  auto timed_run = [&](const std::string& base) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(start_recover(program, base), &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  };
  // How long the program takes to start and end with nothing to do, and a
  // whole recovery: the kills fall between the two, so that most land in
  // the rollback rather than in the program's start.
  int64_t start_us = INT64_MAX;
  for (int i = 0; i < 3; ++i) start_us = std::min(start_us, timed_run(JournalledTextbase().base()));
  int64_t whole_us = 0;
  {
    JournalledTextbase tb(SCALE);
    JournalledUpdate update(platform::default_env(), tb);
    update.durable_every(1000);
    ASSERT_TRUE(update.run(large_update(tb, random), 602));
    whole_us = timed_run(tb.base());
    ASSERT_EQ(without_lock_file(tb.files_now()), tb.before);
  }

  constexpr int KILLS = 50;
  int killed = 0;       // ended by the kill, not by finishing first
  int mid_restore = 0;  // killed with the journal still there and some bytes already put back
  // The kills are drawn from a window that narrows onto the rollback: a
  // kill that came before it (nothing put back yet) moves the window's
  // start there, one that came after it (the run finished or the journal
  // was gone) moves its end there. So the rollback is hit however much of a
  // run start-up and reading take on a loaded machine or under sanitizers.
  const int64_t first_from = start_us / 2;
  int64_t from = first_from;
  int64_t to = std::max<int64_t>(whole_us, first_from + 1);
  for (int i = 0; i < KILLS; ++i) {
    SCOPED_TRACE(i);
    JournalledTextbase tb(SCALE);
    const std::vector<UndoChange> changes = large_update(tb, random);
    JournalledUpdate update(platform::default_env(), tb);
    update.durable_every(1000);
    ASSERT_TRUE(update.run(changes, static_cast<int>(changes.size())));
    const FileBytes updated = tb.files_now();

    if (to - from < 2) {
      from = first_from;
      to = std::max<int64_t>(whole_us, first_from + 1);
    }
    const pid_t pid = start_recover(program, tb.base());
    const int64_t delay = from + static_cast<int64_t>(random() % static_cast<uint64_t>(to - from));
    sleep_us(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) {
      ++killed;
      const FileBytes now = without_lock_file(tb.files_now());
      if (now.count("TB.$01") == 0) {
        to = delay;  // after the rollback
      } else if (now == without_lock_file(updated)) {
        from = delay;  // before it
      } else {
        ++mid_restore;
      }
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      to = delay;
    }

    const orq::testing::ChildResult again = orq::testing::run_program("orqtb", {"recover", tb.base()});
    EXPECT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_EQ(without_lock_file(tb.files_now()), tb.before);
  }
  std::printf("start and end %lld us, whole recovery %lld us; %d kills: %d ended the run, %d of them "
              "in the middle of the rollback\n",
              static_cast<long long>(start_us), static_cast<long long>(whole_us), KILLS, killed, mid_restore);
  // The moments must fall inside the rollback, not only before or after it.
  EXPECT_GE(mid_restore, KILLS / 10);
}

}  // namespace
}  // namespace orq::orqtb
