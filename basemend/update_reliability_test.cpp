// Reliability of an update that changes the target in place: whatever call
// fails and wherever the program is killed, either the run finished with
// the right result, or it stopped before the first change and left the
// textbase as it was, or the in-progress marker is left and the next run
// refuses the textbase without writing anything.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "basemend/number_map.h"
#include "basemend/update_run_fixture.h"
#include "testing/child_process.h"

namespace orq::basemend {
namespace {

using orq::testing::TextbaseBuilder;
using orq::testing::TextSpec;
using test_support::DirectoryBytes;
using test_support::NEW;
using test_support::OLD;
using test_support::text;
using test_support::UpdateDir;

const char* const REFUSAL = "Error: Textbase error - regenerate before updating.\n";

// The files of the textbase as an update leaves them: everything beside it
// except the log (which holds the time of the run), a work file that a
// failed placement put there, and the lock file, which the run may create
// and never writes.
DirectoryBytes textbase_state(DirectoryBytes files) {
  files.erase("BASEMEND.LOG");
  files.erase("BASEMEND.$$$");
  if (auto lock = files.find(UpdateDir::created("OR%")); lock != files.end()) {
    EXPECT_TRUE(lock->second.empty());
    files.erase(lock);
  }
  return files;
}

// An update that touches every file kind: replaced texts with a version
// chain, keyword changes and new keywords, references, free space in both
// free-space files, new texts, and a tempsaved text that is rewritten.
struct SmallUpdate {
  TextbaseBuilder target{"PROJECTS"};
  TextbaseBuilder supplemental{"PROJECTS"};

  SmallUpdate() {
    target.generation(7).index_entries(12);
    TextSpec a = text(0x101, 6, OLD, "first text, about to change");
    a.keywords = std::vector<std::string>{"alpha", "beta"};
    a.previous_body = "first text, its previous version";
    TextSpec b = text(0x102, 7, OLD, "second text, stays the same");
    b.keywords = std::vector<std::string>{"beta"};
    TextSpec c = text(0x103, 8, OLD, "third text, replaced with references");
    c.references = {{'d', 6, 1}, {'R', 7, 0}};
    target.add_text(a).free_gap(40).add_text(b).add_text(c).list_free_gap(12);

    TextSpec a2 = text(0x101, 1, NEW, "first text, new version");
    a2.keywords = std::vector<std::string>{"alpha", "gamma"};
    TextSpec b2 = text(0x102, 2, OLD, "second text, stays the same");
    b2.keywords = std::vector<std::string>{"beta"};
    TextSpec c2 = text(0x103, 3, NEW, "third text, new version");
    c2.references = {{'d', 50, 1}, {'R', 2, 0}, {'T', 4, 0}};
    TextSpec d = text(0x104, 4, NEW, "a new text");
    d.keywords = std::vector<std::string>{"!delta", "alpha"};
    TextSpec e = text(0x105, 5, NEW, "another new text");
    e.references = {{'R', 4, 0}};
    supplemental.add_text(a2).add_text(b2).add_text(c2).add_text(d).add_text(e);
  }

  void write(UpdateDir& u) const {
    u.target(target);
    u.supplemental(supplemental);
    target.write_tempsaved(u.dir.file("tb"), "_01", text(0x103, 8, OLD, "third, being edited"));
  }
};

struct Tally {
  int points = 0;
  int finished = 0;        // the run completed with the right result
  int before_change = 0;   // stopped before the first change; textbase as it was
  int marker_left = 0;     // stopped during the update; the next run refused
};

// Checks one run that had a fault injected; `original` is the state before
// it, `expected` the state a fault-free run leaves.
void check_faulted_run(UpdateDir& u, int code, const DirectoryBytes& original,
                       const DirectoryBytes& expected, Tally& tally) {
  const DirectoryBytes after = textbase_state(u.files());
  const std::string marker = u.shown_base() + ".$00";
  if (code == 0) {
    ++tally.finished;
    EXPECT_NE(u.out.find(" has been updated.\n"), std::string::npos);
    // The entry is in the log, or on the output stream when the log could
    // not be opened.
    EXPECT_TRUE(u.dir.exists("tb/BASEMEND.LOG") ||
                u.out.find("Textbase PROJECTS - Version PROJECTS.ORQ ") != std::string::npos);
    if (u.err.empty()) {
      EXPECT_EQ(after, expected);
    } else {
      // Only a marker that could not be deleted is shown after a finished
      // update; it stays, and the result is complete.
      EXPECT_EQ(u.err.rfind(marker + ": ", 0), 0u) << u.err;
      DirectoryBytes without_marker = after;
      EXPECT_EQ(without_marker.erase(UpdateDir::created("$00")), 1u);
      EXPECT_EQ(without_marker, expected);
    }
    return;
  }
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(u.err.empty()) << "a failed run must say why";
  EXPECT_EQ(u.out.find(" been updated.\n"), std::string::npos);
  EXPECT_FALSE(u.dir.exists("tb/BASEMEND.LOG"));
  u.env.clear_rules();
  if (!after.count(UpdateDir::created("$00"))) {
    ++tally.before_change;
    EXPECT_EQ(after, original) << u.err;
    // Nothing was spoiled: the same update now succeeds.
    EXPECT_EQ(u.run(), 0) << u.err;
    EXPECT_EQ(textbase_state(u.files()), expected);
    return;
  }
  ++tally.marker_left;
  const std::string failed_err = u.err;
  EXPECT_EQ(u.run(), 1);
  EXPECT_EQ(u.err, REFUSAL) << "after the failure: " << failed_err;
  EXPECT_EQ(textbase_state(u.files()), after);
  EXPECT_FALSE(u.dir.exists("tb/BASEMEND.LOG"));
}

TEST(UpdateReliability, AFailureAtEveryCallOfAnUpdate) {
  const SmallUpdate update;
  DirectoryBytes original, expected;
  {
    UpdateDir u;
    update.write(u);
    original = textbase_state(u.files());
    ASSERT_EQ(u.run(), 0) << u.err;
    expected = textbase_state(u.files());
    ASSERT_NE(expected, original);
    ASSERT_NE(expected.at("PROJECTS._01"), original.at("PROJECTS._01"));
  }
  struct Kind {
    const char* name;
    testing::FaultRule rule;  // nth is set by the loop
  };
  const Kind kinds[] = {
      {"short write", testing::short_write_nth(1)},
      {"failed write", testing::fail_nth(testing::FaultOp::write, 1, EIO)},
      {"failed open", testing::fail_nth(testing::FaultOp::open, 1, EIO)},
      {"failed read", testing::fail_nth(testing::FaultOp::read, 1, EIO)},
      {"failed seek", testing::fail_nth(testing::FaultOp::seek, 1, EIO)},
      {"failed length", testing::fail_nth(testing::FaultOp::length, 1, EIO)},
      {"failed sync", testing::fail_nth(testing::FaultOp::sync, 1, EIO)},
      {"failed close", testing::fail_nth(testing::FaultOp::close, 1, EIO)},
      {"failed remove", testing::fail_nth(testing::FaultOp::remove, 1, EIO)},
      {"failed search", testing::fail_nth(testing::FaultOp::find, 1, EIO)},
      {"failed status", testing::fail_nth(testing::FaultOp::stat, 1, EIO)},
      {"failed lock", testing::fail_nth(testing::FaultOp::lock, 1, EIO)},
  };
  Tally total;
  std::map<std::string, int> inside_the_update;  // points that left the marker, by kind
  for (const Kind& kind : kinds) {
    Tally tally;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(nth));
      UpdateDir u;
      update.write(u);
      testing::FaultRule rule = kind.rule;
      rule.nth = nth;
      u.env.add_rule(rule);
      const int code = u.run();
      if (!u.env.fired()) break;
      ++tally.points;
      check_faulted_run(u, code, original, expected, tally);
    }
    std::printf("[ faults   ] %-16s %3d points: %3d finished, %3d stopped before the change, "
                "%3d left the marker\n",
                kind.name, tally.points, tally.finished, tally.before_change, tally.marker_left);
    total.points += tally.points;
    total.finished += tally.finished;
    total.before_change += tally.before_change;
    total.marker_left += tally.marker_left;
    inside_the_update[kind.name] = tally.marker_left;
  }
  RecordProperty("injection_points", total.points);
  RecordProperty("marker_left", total.marker_left);
  // The loop really went through the update: faults fell inside it at
  // every kind of call that the update makes once it has begun (the
  // update holds its writes back and writes each file once, so it makes
  // few calls of each kind, and every one of them is a point here).
  for (const char* kind : {"short write", "failed write", "failed open", "failed read",
                           "failed sync", "failed close"}) {
    EXPECT_GT(inside_the_update[kind], 0) << kind;
  }
  EXPECT_GT(total.before_change, 20);
}

// The i-th text key above `base`; no key byte is 0xFE or 0xFF, which a
// record header cannot hold.
uint32_t large_update_key(uint32_t base, int i) {
  const auto n = static_cast<uint32_t>(i);
  return base + (n / 250) * 0x100 + n % 250;
}

// A larger update for the kill test: `count` texts of which every third is
// replaced and a quarter as many are added, with keywords and references.
struct LargeUpdate {
  TextbaseBuilder target{"PROJECTS"};
  TextbaseBuilder supplemental{"PROJECTS"};
  std::vector<uint16_t> numbers;  // of the target's texts, in order

  explicit LargeUpdate(int count) {
    std::mt19937 random(4711);
    auto body = [&](int i, const char* kind) {
      std::string b = std::string(kind) + " text " + std::to_string(i) + ":";
      const int words = 40 + static_cast<int>(random() % 160);
      for (int w = 0; w < words; ++w) b += " word" + std::to_string(random() % 500);
      return b;
    };
    auto keywords = [&] {
      std::vector<std::string> k;
      for (int n = static_cast<int>(random() % 4); n >= 0; --n)
        k.push_back("term" + std::to_string(random() % 300));
      return k;
    };
    uint32_t number = 6;
    for (int i = 0; i < count; ++i) {
      number = next_usable_number(number);
      numbers.push_back(static_cast<uint16_t>(number++));
    }
    for (int i = 0; i < count; ++i) {
      TextSpec t = text(large_update_key(0x10000, i), numbers[static_cast<size_t>(i)], OLD,
                        body(i, "old"));
      t.keywords = keywords();
      if (i > 0) t.references = {{'R', numbers[static_cast<size_t>(i - 1)], 0}};
      if (i % 7 == 0) t.previous_body = body(i, "older");
      target.add_text(t);
      // The supplemental numbers its texts its own way.
      TextSpec s = t;
      s.number = static_cast<uint16_t>(next_usable_number(static_cast<uint32_t>(i) + 1));
      s.previous_body.reset();
      if (i % 3 == 0) {
        s.stamp = NEW;
        s.body = body(i, "new");
        s.keywords = keywords();
      }
      s.references.clear();
      supplemental.add_text(s);
    }
    for (int i = 0; i < count / 4; ++i) {
      TextSpec s = text(large_update_key(0x20000, i),
                        static_cast<uint16_t>(next_usable_number(static_cast<uint32_t>(count + i) + 1)),
                        NEW, body(i, "added"));
      s.keywords = keywords();
      supplemental.add_text(s);
    }
  }
};

// Starts the program in `dir` (its current directory, where BASEMEND.ORQ
// lies) with output thrown away; returns its process id.
pid_t start_program(const std::string& program, const std::string& dir, const std::string& argument,
                    const std::string& temp) {
  const std::string temp_setting = "TEMP=" + temp;
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                             nullptr};
  std::vector<char*> envp = {const_cast<char*>(temp_setting.c_str()),
                             const_cast<char*>("LC_ALL=C"), const_cast<char*>("TZ=UTC0"), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for the process; the result is its exit code, or 128 + signal.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

TEST(UpdateReliability, KilledAtRandomMomentsOfALargerUpdate) {
  const std::string program = orq::testing::bin_path("basemend");
  ASSERT_FALSE(program.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  const LargeUpdate update(900);
  const orq::testing::TextbaseFiles target = update.target.build();
  const std::vector<uint8_t> supplemental = update.supplemental.text_file();
  // A tempsaved text of a replaced text, rewritten during the update.
  const TextSpec tempsaved = text(large_update_key(0x10000, 300), update.numbers[300], OLD, "being edited");

  UpdateDir u;
  u.dir.write_file("BASEMEND.ORQ", supplemental);
  const std::string argument = u.argument();
  auto restore = [&] {
    std::filesystem::remove_all(u.dir.file("tb"));
    u.dir.make_dir("tb");
    orq::testing::write_textbase_files(u.dir.file("tb"), target);
    update.target.write_tempsaved(u.dir.file("tb"), "_01", tempsaved);
  };
  auto run_to_end = [&] {
    return wait_for(start_program(program, u.dir.path(), argument, u.dir.file("tmp/")));
  };

  // The result of an undisturbed run, and how long it takes.
  restore();
  const DirectoryBytes original = textbase_state(u.files());
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run_to_end(), 0);
  const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  const DirectoryBytes expected = textbase_state(u.files());
  ASSERT_NE(expected, original);
  ASSERT_NE(expected.at("PROJECTS._01"), original.at("PROJECTS._01"));

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int64_t> moment(0, duration.count() * 11 / 10);
  const int RUNS = 50;
  Tally tally;
  for (int run = 0; run < RUNS; ++run) {
    const int64_t delay = moment(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay) + " us");
    restore();
    const pid_t pid = start_program(program, u.dir.path(), argument, u.dir.file("tmp/"));
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, SIGKILL);
    const int code = wait_for(pid);
    ++tally.points;
    const DirectoryBytes after = textbase_state(u.files());
    if (code == 0 || (code == 128 + SIGKILL && !after.count(UpdateDir::created("$00")) && after == expected)) {
      // Finished, or killed after the marker was deleted.
      ++tally.finished;
      EXPECT_EQ(after, expected);
      continue;
    }
    ASSERT_EQ(code, 128 + SIGKILL);
    if (!after.count(UpdateDir::created("$00"))) {
      ++tally.before_change;
      EXPECT_EQ(after, original);
      continue;
    }
    ++tally.marker_left;
    orq::testing::RunOptions options;
    options.working_dir = u.dir.path();
    options.env_set["TEMP"] = u.dir.file("tmp/");
    const orq::testing::ChildResult refused = orq::testing::run_program(program, {argument}, options);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.err, REFUSAL);
    EXPECT_EQ(textbase_state(u.files()), after);
  }
  std::printf("[ kills    ] %d runs of %lld us on a %zu-byte text file: %d finished, %d killed "
              "before the change, %d killed during it (marker left, next run refused)\n",
              tally.points, static_cast<long long>(duration.count()),
              original.at("PROJECTS.ORQ").size(), tally.finished,
              tally.before_change, tally.marker_left);
  RecordProperty("kills", tally.points);
  RecordProperty("killed_during_update", tally.marker_left);
  // The moments are spread over the whole run; some must fall inside the
  // update for the test to prove anything.
  EXPECT_GE(tally.marker_left, 5);
}

}  // namespace
}  // namespace orq::basemend
