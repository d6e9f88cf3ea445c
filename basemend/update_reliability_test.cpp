// Reliability of an update that changes the target in place: whatever call
// fails, the run either finished with the right result or left the
// textbase's files byte for byte as they were, with neither marker nor
// journal (it undid what it had changed); only when the undoing itself
// fails do marker and journal stay, and the rollback of `orqtb recover`
// (recover_textbase) then restores the files. Wherever the program is
// killed, the rollback afterwards leaves the files as they were before, or
// as a finished run leaves them. A termination signal or a lost output
// never leaves anything between the two.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "basemend/number_map.h"
#include "basemend/undo_recovery.h"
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
const char* const RESTORED = "The textbase has been restored to its state before the update.\n";

// The line that names the recovery command for the textbase at `base`.
std::string advice(const std::string& base) {
  return "To restore the textbase to its state before the update, run: orqtb recover " + base +
         "\n";
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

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

// Whether an update's marker or journal is left.
bool update_files_left(const DirectoryBytes& state) {
  return state.count(UpdateDir::created("$00")) != 0 || state.count(UpdateDir::created("$01")) != 0;
}

// A run killed while it makes its journal leaves the journal's first name
// (not one that refuses the textbase); the next run removes it. Takes it
// out of the state; true when it was there.
bool take_out_journal_being_made(DirectoryBytes& state) {
  return state.erase(UpdateDir::created("~01")) != 0;
}

// The rollback a user starts after a run that left its marker or journal;
// the result must be one of the two states.
RecoveryOutcome recover_and_compare(UpdateDir& u, const DirectoryBytes& original,
                                    const DirectoryBytes& expected) {
  const RecoveryResult r = recover_textbase(platform::default_env(), u.dir.file("tb/projects"));
  EXPECT_TRUE(r.outcome == RecoveryOutcome::restored ||
              r.outcome == RecoveryOutcome::completed_update_kept)
      << r.detail;
  const DirectoryBytes after = textbase_state(u.files());
  EXPECT_EQ(after, r.outcome == RecoveryOutcome::restored ? original : expected);
  return r.outcome;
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
  int restored = 0;        // failed during the update, which it undid
  int recovered = 0;       // the undoing failed too; marker and journal left, recovery restored
};

// Checks one run that had a fault injected; `original` is the state before
// it, `expected` the state a fault-free run leaves.
void check_faulted_run(UpdateDir& u, int code, const DirectoryBytes& original,
                       const DirectoryBytes& expected, Tally& tally) {
  const DirectoryBytes after = textbase_state(u.files());
  const std::string base = u.argument();
  if (code == 0) {
    ++tally.finished;
    EXPECT_NE(u.out.find(" has been updated.\n"), std::string::npos);
    // The entry is in the log, or on the output stream when the log could
    // not be opened.
    EXPECT_TRUE(u.dir.exists("tb/BASEMEND.LOG") ||
                u.out.find("Textbase PROJECTS - Version PROJECTS.ORQ ") != std::string::npos);
    if (u.err.empty()) {
      EXPECT_EQ(after, expected);
      return;
    }
    // Only a marker or journal that could not be removed is shown after a
    // finished update, with the command that clears it; the result is
    // complete and the command keeps it.
    EXPECT_TRUE(ends_with(u.err, advice(base))) << u.err;
    EXPECT_TRUE(update_files_left(after));
    u.env.clear_rules();
    EXPECT_EQ(recover_and_compare(u, original, expected), RecoveryOutcome::completed_update_kept);
    return;
  }
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(u.err.empty()) << "a failed run must say why";
  EXPECT_EQ(u.out.find(" been updated.\n"), std::string::npos);
  EXPECT_FALSE(u.dir.exists("tb/BASEMEND.LOG"));
  u.env.clear_rules();
  if (!update_files_left(after)) {
    EXPECT_EQ(after, original) << u.err;
    ++(ends_with(u.err, RESTORED) ? tally.restored : tally.before_change);
  } else {
    // The rollback failed: it says so, names the command, and the next run
    // refuses the textbase with the same advice and changes nothing.
    ++tally.recovered;
    EXPECT_TRUE(ends_with(u.err, advice(base))) << u.err;
    EXPECT_TRUE(after.count(UpdateDir::created("$01"))) << u.err;
    const std::string failed_err = u.err;
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, REFUSAL + advice(base)) << "after the failure: " << failed_err;
    EXPECT_EQ(textbase_state(u.files()), after);
    EXPECT_EQ(recover_and_compare(u, original, expected), RecoveryOutcome::restored);
  }
  // Nothing was spoiled: the same update now succeeds.
  EXPECT_EQ(u.run(), 0) << u.err;
  EXPECT_EQ(textbase_state(u.files()), expected);
}

testing::FaultRule persistent(testing::FaultRule rule) {
  rule.persistent = true;
  return rule;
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
      {"failed truncate", testing::fail_nth(testing::FaultOp::truncate, 1, EIO)},
      {"failed sync", testing::fail_nth(testing::FaultOp::sync, 1, EIO)},
      {"failed dir sync", testing::fail_nth(testing::FaultOp::sync_directory, 1, EIO)},
      {"failed close", testing::fail_nth(testing::FaultOp::close, 1, EIO)},
      {"failed remove", testing::fail_nth(testing::FaultOp::remove, 1, EIO)},
      {"failed rename", testing::fail_nth(testing::FaultOp::rename, 1, EIO)},
      {"failed search", testing::fail_nth(testing::FaultOp::find, 1, EIO)},
      {"failed status", testing::fail_nth(testing::FaultOp::stat, 1, EIO)},
      {"failed lock", testing::fail_nth(testing::FaultOp::lock, 1, EIO)},
      // From the n-th call on every call of the kind fails, the undoing's
      // too.
      {"full disk from", persistent(testing::short_write_nth(1))},
      {"writes fail from", persistent(testing::fail_nth(testing::FaultOp::write, 1, EIO))},
      {"syncs fail from", persistent(testing::fail_nth(testing::FaultOp::sync, 1, EIO))},
      {"removes fail from", persistent(testing::fail_nth(testing::FaultOp::remove, 1, EIO))},
      {"opens fail from", persistent(testing::fail_nth(testing::FaultOp::open, 1, EIO))},
  };
  Tally total;
  std::map<std::string, int> inside_the_update;  // points that were undone, by kind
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
                "%3d undone, %3d left to the recovery\n",
                kind.name, tally.points, tally.finished, tally.before_change, tally.restored,
                tally.recovered);
    total.points += tally.points;
    total.finished += tally.finished;
    total.before_change += tally.before_change;
    total.restored += tally.restored;
    total.recovered += tally.recovered;
    inside_the_update[kind.name] = tally.restored;
  }
  std::printf("[ faults   ] all %d points: %d finished, %d stopped before the change, %d undone, "
              "%d left to the recovery (the undoing failed too)\n",
              total.points, total.finished, total.before_change, total.restored, total.recovered);
  RecordProperty("injection_points", total.points);
  RecordProperty("undone", total.restored);
  // The loop really went through the update: faults fell inside it at
  // every kind of call that the update makes once it has begun, and each
  // was undone.
  for (const char* kind : {"short write", "failed write", "failed open", "failed read",
                           "failed sync", "failed dir sync"}) {
    EXPECT_GT(inside_the_update[kind], 0) << kind;
  }
  EXPECT_GT(total.before_change, 20);
  // Faults in the rollback itself (its reads, writes, syncs, removals).
  EXPECT_GT(total.recovered, 5);
}

// Two of the seven files are one file under two names (a hard link): the
// files are written without buffers, each change journaled under the name
// it is made through, and every failure is still undone byte for byte.
// (Such a textbase makes no sense to the checker; only the bytes count.)
TEST(UpdateReliability, AFailureWithTwoNamesForOneFileIsUndone) {
  const SmallUpdate update;
  auto prepare = [&](UpdateDir& u) {
    update.write(u);
    std::filesystem::remove(u.dir.file("tb/PROJECTS.TPT"));
    std::filesystem::create_hard_link(u.dir.file("tb/PROJECTS.TIX"), u.dir.file("tb/PROJECTS.TPT"));
  };
  auto run = [](UpdateDir& u) {
    std::ostringstream out, err;
    const int code = basemend_main(u.env, {u.argument()}, out, err);
    u.err = err.str();
    return code;
  };
  DirectoryBytes original, expected;
  {
    UpdateDir u;
    prepare(u);
    original = textbase_state(u.files());
    ASSERT_EQ(run(u), 0) << u.err;
    expected = textbase_state(u.files());
    ASSERT_NE(expected.at("PROJECTS.TIX"), original.at("PROJECTS.TIX"));
  }
  int points = 0, undone = 0;
  for (const testing::FaultRule& kind :
       {testing::short_write_nth(1), testing::fail_nth(testing::FaultOp::write, 1, EIO),
        testing::fail_nth(testing::FaultOp::sync, 1, EIO)}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("fault of kind " + std::to_string(static_cast<int>(kind.op)) + " at call " +
                   std::to_string(nth));
      UpdateDir u;
      prepare(u);
      testing::FaultRule rule = kind;
      rule.nth = nth;
      u.env.add_rule(rule);
      const int code = run(u);
      if (!u.env.fired()) break;
      ++points;
      const DirectoryBytes after = textbase_state(u.files());
      if (code == 0) {
        EXPECT_EQ(after, expected);
        continue;
      }
      EXPECT_FALSE(update_files_left(after)) << u.err;
      EXPECT_EQ(after, original) << u.err;
      if (ends_with(u.err, RESTORED)) ++undone;
    }
  }
  std::printf("[ faults   ] two names for one file: %d points, %d undone\n", points, undone);
  EXPECT_GT(undone, 5);
}

// KillingEnv: ends the process by SIGKILL at the n-th call that changes a
// file or a name (a write, a cut, a sync, a removal, a rename), before the
// call is made: a power cut between any two of them.
class KillingFile : public platform::FileWrapper {
 public:
  KillingFile(std::unique_ptr<platform::File> base, int* countdown)
      : FileWrapper(std::move(base)), countdown_(countdown) {}
  platform::Status write(const void* b, size_t n, size_t* put) override {
    tick();
    return FileWrapper::write(b, n, put);
  }
  platform::Status write_at(int64_t o, const void* b, size_t n, size_t* put) override {
    tick();
    return FileWrapper::write_at(o, b, n, put);
  }
  platform::Status truncate(int64_t n) override {
    tick();
    return FileWrapper::truncate(n);
  }
  platform::Status sync() override {
    tick();
    return FileWrapper::sync();
  }
  platform::Status sync_data() override {
    tick();
    return FileWrapper::sync_data();
  }

 private:
  void tick() {
    if (--*countdown_ == 0) raise(SIGKILL);
  }
  int* countdown_;
};

class KillingEnv : public platform::EnvWrapper {
 public:
  KillingEnv(platform::Env& base, int nth) : EnvWrapper(base), countdown_(nth) {}
  platform::Status open(const std::string& path, platform::OpenMode mode,
                        std::unique_ptr<platform::File>* out) override {
    std::unique_ptr<platform::File> file;
    platform::Status s = EnvWrapper::open(path, mode, &file);
    if (s.ok()) *out = std::make_unique<KillingFile>(std::move(file), &countdown_);
    return s;
  }
  platform::Status remove(const std::string& path) override {
    tick();
    return EnvWrapper::remove(path);
  }
  platform::Status rename(const std::string& from, const std::string& to) override {
    tick();
    return EnvWrapper::rename(from, to);
  }
  platform::Status sync_directory(const std::string& path) override {
    tick();
    return EnvWrapper::sync_directory(path);
  }

 private:
  void tick() {
    if (--countdown_ == 0) raise(SIGKILL);
  }
  int countdown_;
};

// Runs `body` in a child process; true when SIGKILL ended it.
template <typename Body>
bool killed_in_child(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL));
  return WIFSIGNALED(status);
}

// Puts the files of a directory back as they were.
void put_back(UpdateDir& u, const DirectoryBytes& state) {
  std::filesystem::remove_all(u.dir.file("tb"));
  u.dir.make_dir("tb");
  for (const auto& [name, bytes] : state) u.dir.write_file("tb/" + name, bytes);
}

// A power cut before every call of the update that changes a file or a
// name, in turn: the rollback afterwards gives the files as they were, or
// as the finished update leaves them. Among the cuts is one after the
// journal is made and before the first change of a file. At the cut that
// leaves the largest journal, the rollback itself is cut at each of its
// calls in turn, and run again.
TEST(UpdateReliability, APowerCutAtEveryChangeAndDuringTheRollback) {
  const SmallUpdate update;
  DirectoryBytes original, expected;
  {
    UpdateDir u;
    update.write(u);
    original = textbase_state(u.files());
    ASSERT_EQ(u.run(), 0) << u.err;
    expected = textbase_state(u.files());
  }
  int cuts = 0, restored = 0, kept = 0, journal_before_change = 0, journal_being_made = 0;
  DirectoryBytes largest_journal_state;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("cut at change " + std::to_string(nth));
    UpdateDir u;
    update.write(u);
    const bool killed = killed_in_child([&] {
      KillingEnv killing(u.env, nth);
      std::ostringstream out, err;
      basemend_main(killing, {u.argument()}, out, err);
    });
    if (!killed) {
      EXPECT_EQ(textbase_state(u.files()), expected);
      break;
    }
    ++cuts;
    DirectoryBytes after = textbase_state(u.files());
    if (take_out_journal_being_made(after)) {
      ++journal_being_made;
      EXPECT_FALSE(update_files_left(after));
      EXPECT_EQ(after, original);
      EXPECT_EQ(u.run(), 0) << u.err;
      EXPECT_EQ(textbase_state(u.files()), expected);
      continue;
    }
    if (!update_files_left(after)) {
      EXPECT_TRUE(after == original || after == expected);
      continue;
    }
    if (after.count(UpdateDir::created("$01"))) {
      DirectoryBytes seven = after;
      seven.erase(UpdateDir::created("$00"));
      seven.erase(UpdateDir::created("$01"));
      if (seven == original) ++journal_before_change;
      const auto size = [](const DirectoryBytes& d) {
        const auto j = d.find(UpdateDir::created("$01"));
        return j == d.end() ? size_t{0} : j->second.size();
      };
      if (size(after) > size(largest_journal_state) && seven != original && seven != expected)
        largest_journal_state = after;
    }
    ++(recover_and_compare(u, original, expected) == RecoveryOutcome::restored ? restored : kept);
    u.expect_checks_clean(u.argument());
  }
  ASSERT_FALSE(largest_journal_state.empty());
  int recovery_cuts = 0;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("rollback cut at change " + std::to_string(nth));
    UpdateDir u;
    u.dir.write_file("prog/BASEMEND.ORQ", std::vector<uint8_t>{});
    put_back(u, largest_journal_state);
    const bool killed = killed_in_child([&] {
      KillingEnv killing(platform::default_env(), nth);
      recover_textbase(killing, u.dir.file("tb/projects"));
    });
    if (!killed) {
      EXPECT_EQ(textbase_state(u.files()), original);
      break;
    }
    ++recovery_cuts;
    if (update_files_left(textbase_state(u.files()))) {
      EXPECT_EQ(recover_and_compare(u, original, expected), RecoveryOutcome::restored);
    } else {
      EXPECT_EQ(textbase_state(u.files()), original);
    }
  }
  std::printf("[ cuts     ] %d cuts of the update: %d restored, %d kept as finished, %d of them "
              "after the journal and before the first change, %d while the journal was made; "
              "%d cuts of a rollback\n",
              cuts, restored, kept, journal_before_change, journal_being_made, recovery_cuts);
  EXPECT_GT(journal_before_change, 0);
  EXPECT_GT(restored, 10);
  EXPECT_GT(kept, 0);
  EXPECT_GT(recovery_cuts, 5);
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
// lies) with its output to `output` (-1: thrown away); returns its
// process id. It starts with no core file limit, so SIGQUIT writes none.
pid_t start_program(const std::string& program, const std::string& dir, const std::string& argument,
                    const std::string& temp, int output = -1) {
  const std::string temp_setting = "TEMP=" + temp;
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                             nullptr};
  std::vector<char*> envp = {const_cast<char*>(temp_setting.c_str()),
                             const_cast<char*>("LC_ALL=C"), const_cast<char*>("TZ=UTC0"), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(output >= 0 ? output : null, 1);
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

// How many runs a random-moment test makes: `fallback`, or more from the
// environment (ORQ_KILL_RUNS) for a longer run by hand.
int runs_from_environment(int fallback) {
  const char* setting = std::getenv("ORQ_KILL_RUNS");
  const int runs = setting != nullptr ? std::atoi(setting) : 0;
  return runs > 0 ? runs : fallback;
}

// The large update in a directory, put back before each run, with the
// result of an undisturbed run and its duration.
struct LargeUpdateRuns {
  std::string program = orq::testing::bin_path("basemend");
  std::string orqtb = orq::testing::bin_path("orqtb");
  const LargeUpdate update{900};
  const orq::testing::TextbaseFiles target = update.target.build();
  // A tempsaved text of a replaced text, rewritten during the update.
  const TextSpec tempsaved =
      text(large_update_key(0x10000, 300), update.numbers[300], OLD, "being edited");
  UpdateDir u;
  std::string argument = u.argument();
  DirectoryBytes original, expected;
  std::chrono::microseconds duration{0};

  LargeUpdateRuns() { u.dir.write_file("BASEMEND.ORQ", update.supplemental.text_file()); }
  void restore() {
    std::filesystem::remove_all(u.dir.file("tb"));
    u.dir.make_dir("tb");
    orq::testing::write_textbase_files(u.dir.file("tb"), target);
    update.target.write_tempsaved(u.dir.file("tb"), "_01", tempsaved);
  }
  pid_t start(int output = -1) {
    return start_program(program, u.dir.path(), argument, u.dir.file("tmp/"), output);
  }
  void measure() {
    restore();
    original = textbase_state(u.files());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(wait_for(start()), 0);
    duration = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    expected = textbase_state(u.files());
    ASSERT_NE(expected, original);
    ASSERT_NE(expected.at("PROJECTS._01"), original.at("PROJECTS._01"));
  }
};

// Each kill that leaves the update's files is followed by `orqtb recover`
// and `orqtb check`, the built programs.
TEST(UpdateReliability, KilledAtRandomMomentsOfALargerUpdate) {
  LargeUpdateRuns runs;
  ASSERT_FALSE(runs.program.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  runs.measure();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int64_t> moment(0, runs.duration.count() * 11 / 10);
  const int RUNS = runs_from_environment(240);
  int killed = 0, finished = 0, untouched = 0, restored = 0, kept = 0, journal_being_made = 0;
  for (int run = 0; run < RUNS; ++run) {
    const int64_t delay = moment(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay) + " us");
    runs.restore();
    const pid_t pid = runs.start();
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, SIGKILL);
    const int code = wait_for(pid);
    ++killed;
    DirectoryBytes after = textbase_state(runs.u.files());
    if (take_out_journal_being_made(after)) {
      ++journal_being_made;
      EXPECT_FALSE(update_files_left(after));
    }
    if (code == 0) {
      ++finished;
      EXPECT_EQ(after, runs.expected);
      continue;
    }
    ASSERT_EQ(code, 128 + SIGKILL);
    if (!update_files_left(after)) {
      // Killed before the update began, or after it ended.
      EXPECT_TRUE(after == runs.original || after == runs.expected);
      ++(after == runs.original ? untouched : finished);
      continue;
    }
    // The next run refuses the textbase and names the command that
    // restores it.
    if (after.count(UpdateDir::created("$01"))) {
      orq::testing::RunOptions options;
      options.working_dir = runs.u.dir.path();
      options.env_set["TEMP"] = runs.u.dir.file("tmp/");
      const orq::testing::ChildResult refused =
          orq::testing::run_program(runs.program, {runs.argument}, options);
      EXPECT_EQ(refused.exit_status, 1);
      EXPECT_EQ(refused.err, REFUSAL + advice(runs.argument));
      EXPECT_EQ(textbase_state(runs.u.files()), after);
    }
    // What a user does: `orqtb recover`, then `orqtb check`.
    const orq::testing::ChildResult recovered =
        orq::testing::run_program(runs.orqtb, {"recover", runs.argument});
    EXPECT_EQ(recovered.exit_status, 0) << recovered.out << recovered.err;
    const DirectoryBytes recovered_state = textbase_state(runs.u.files());
    if (recovered_state == runs.original) {
      ++restored;
      EXPECT_NE(recovered.out.find(": restored as it was before"), std::string::npos) << recovered.out;
    } else {
      ++kept;
      EXPECT_EQ(recovered_state, runs.expected);
      EXPECT_NE(recovered.out.find("had completed"), std::string::npos) << recovered.out;
    }
    const orq::testing::ChildResult checked =
        orq::testing::run_program(runs.orqtb, {"check", runs.argument});
    EXPECT_EQ(checked.exit_status, 0) << checked.out << checked.err;
  }
  std::printf("[ kills    ] %d runs of %lld us on a %zu-byte text file: %d finished, %d killed "
              "before the change (%d while the journal was made), %d killed during it and "
              "restored, %d killed after the commit and kept\n",
              killed, static_cast<long long>(runs.duration.count()),
              runs.original.at("PROJECTS.ORQ").size(), finished, untouched, journal_being_made,
              restored, kept);
  RecordProperty("kills", killed);
  RecordProperty("restored", restored);
  // The moments are spread over the whole run; many must fall inside the
  // update for the test to prove anything.
  EXPECT_GE(restored, RUNS / 10);
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT at random moments, and a reader of
// the output that goes away: the run ends by the signal at once before the
// update begins, or completes the update first; a lost output never stops
// it. Nothing is ever left between the two, and a run after one that was
// stopped before the update finds nothing in its way.
TEST(UpdateReliability, SignalsAndALostReaderAtRandomMoments) {
  LargeUpdateRuns runs;
  ASSERT_FALSE(runs.program.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  runs.measure();
  std::mt19937 random(20270103);
  std::uniform_int_distribution<int64_t> moment(0, runs.duration.count() * 11 / 10);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, 0};  // 0: the reader goes away
  const int RUNS = runs_from_environment(100);
  std::map<int, std::pair<int, int>> outcomes;  // by signal: (untouched, complete)
  int in_between = 0;
  for (int run = 0; run < RUNS; ++run) {
    const int sig = signals[run % 5];
    const int64_t delay = moment(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(sig) + " after " +
                 std::to_string(delay) + " us");
    runs.restore();
    int pipe_ends[2] = {-1, -1};
    if (sig == 0) {
      ASSERT_EQ(::pipe(pipe_ends), 0);
    }
    const pid_t pid = runs.start(pipe_ends[1]);
    ASSERT_GT(pid, 0);
    if (sig == 0) ::close(pipe_ends[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    if (sig == 0) {
      ::close(pipe_ends[0]);
    } else {
      ::kill(pid, sig);
    }
    const int code = wait_for(pid);
    const DirectoryBytes after = textbase_state(runs.u.files());
    EXPECT_FALSE(update_files_left(after));
    if (after == runs.original) {
      ++outcomes[sig].first;
      EXPECT_NE(sig, 0) << "a lost output stopped the update";
      EXPECT_EQ(code, 128 + sig);
      // Nothing left behind stops the next run.
      EXPECT_EQ(wait_for(runs.start()), 0);
      EXPECT_EQ(textbase_state(runs.u.files()), runs.expected);
    } else if (after == runs.expected) {
      ++outcomes[sig].second;
      // The update was complete before the signal ended the run (or it
      // came after the end); a lost output is reported by status 1.
      if (sig == 0) {
        EXPECT_TRUE(code == 0 || code == 1) << code;
      } else {
        EXPECT_TRUE(code == 0 || code == 128 + sig) << code;
      }
    } else {
      ++in_between;
      ADD_FAILURE() << "the files are neither as before nor updated (status " << code << ")";
    }
  }
  int untouched = 0, complete = 0;
  for (const auto& [sig, counts] : outcomes) {
    std::printf("[ signals  ] %-8s %3d untouched, %3d complete\n",
                sig == 0 ? "lost out" : strsignal(sig), counts.first, counts.second);
    untouched += counts.first;
    complete += counts.second;
  }
  std::printf("[ signals  ] %d runs: %d untouched, %d complete, %d in between\n", RUNS, untouched,
              complete, in_between);
  EXPECT_GT(untouched, 0);
  EXPECT_GT(complete, RUNS / 5);
}

}  // namespace
}  // namespace orq::basemend
