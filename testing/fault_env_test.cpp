// Tests of FaultEnv: short writes leave a full disk, chosen calls fail with
// the chosen errno, rules count per kind and path.
#include "testing/fault_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"

namespace orq::testing {
namespace {

using platform::default_env;
using platform::File;
using platform::OpenMode;
using platform::Status;
using platform::WriteResult;
using platform::write_exactly;

// Runs file calls through a FaultEnv laid over the default environment, on files in a ScratchDir,
// and compares the returned status with what the files then hold. A rule is added to the env but
// can fire inside a File that env opened, and the env's fired() and count() tell about both.
// write_text folds the two ways write_exactly can fall short, a short count with an ok status or
// an error status, into one Status, so a full disk reads as ENOSPC. Rules and counts stay in the
// env, so repeated runs in one env clear both first.
Status write_text(File& f, const std::string& text) {
  WriteResult w = write_exactly(f, text.data(), text.size());
  if (w.short_count) return Status::of(ENOSPC);
  return w.status;
}

TEST(FaultEnv, ShortWriteStoresHalfAndLeavesTheDiskFull) {
  ScratchDir dir;
  FaultEnv env(default_env());
  env.add_rule(short_write_nth(2));
  std::unique_ptr<File> f;
  ASSERT_TRUE(env.open(dir.file("OUT"), OpenMode::create_truncate, &f).ok());
  ASSERT_TRUE(write_exactly(*f, "head", 4).ok());
  EXPECT_FALSE(env.fired());

  // Length 11 takes in the literal's closing zero and makes the count odd: half of 11 rounds down
  // to 5, so "01234" is stored.
  WriteResult w = write_exactly(*f, "0123456789", 11);
  EXPECT_TRUE(env.fired());
  EXPECT_TRUE(w.short_count);
  // The full disk shows only in short_count here; a caller that checks status alone would take
  // this write for a success.
  EXPECT_TRUE(w.status.ok());
  EXPECT_EQ(w.written, 5u);

  w = write_exactly(*f, "more", 4);
  EXPECT_TRUE(w.short_count);
  EXPECT_EQ(w.written, 0u);
  // Starts at 9 so that the check below proves the failing write sets the count to 0. The direct
  // call shows the ENOSPC that write_exactly reports as a short count.
  size_t put = 9;
  EXPECT_EQ(f->write("x", 1, &put).error, ENOSPC);
  EXPECT_EQ(put, 0u);
  // Closes the file before it is read back: 4 bytes of "head" and 5 of the short write, nothing
  // from the later ones.
  f.reset();
  EXPECT_EQ(dir.read_text("OUT"), "head01234");
}

TEST(FaultEnv, APositionedShortWriteStoresHalfAtItsOffsetAndFillsTheDisk) {
  ScratchDir dir;
  dir.write_file("OUT", "abcdefgh");
  FaultEnv env(default_env());
  env.add_rule(short_write_nth(1));
  std::unique_ptr<File> f;
  ASSERT_TRUE(env.open(dir.file("OUT"), OpenMode::read_write, &f).ok());
  // Half of 4 is 2, so "12" replaces "cd" at offset 2 and "efgh" stays.
  WriteResult w = platform::write_exactly_at(*f, 2, "1234", 4);
  EXPECT_TRUE(w.short_count);
  EXPECT_EQ(w.written, 2u);
  // The full disk refuses reserve too, and then even a one-byte write at offset 0, which would
  // only replace an existing byte.
  EXPECT_EQ(f->reserve(4096).error, ENOSPC);
  EXPECT_TRUE(platform::write_exactly_at(*f, 0, "x", 1).short_count);
  EXPECT_TRUE(env.fired());
  f.reset();
  EXPECT_EQ(dir.read_text("OUT"), "ab12efgh");
}

TEST(FaultEnv, ShortWriteOfOneByteStoresNothing) {
  ScratchDir dir;
  FaultEnv env(default_env());
  env.add_rule(short_write_nth(1));
  std::unique_ptr<File> f;
  ASSERT_TRUE(env.open(dir.file("OUT"), OpenMode::create_truncate, &f).ok());
  // Half of 1 rounds down to 0, so the smallest write is short without storing anything.
  WriteResult w = write_exactly(*f, "x", 1);
  EXPECT_TRUE(w.short_count);
  EXPECT_EQ(w.written, 0u);
}

// Each failing call, made through the env or a file it opened, returns the
// chosen errno and leaves the files as they were.
TEST(FaultEnv, InjectedFailuresReturnTheChosenErrno) {
  using Call = std::function<Status(Env&, const ScratchDir&)>;
  struct Case {
    const char* what;
    FaultOp op;
    int error;
    Call call;
  };
  // Wraps an action on an open file as a Call on the env. The inner lambda copies `act`, because
  // the parameter is gone by the time the loop runs the call. The open counts under its own kind
  // and does not use up a rule for another.
  auto open_and = [](std::function<Status(File&)> act) {
    return [act](Env& env, const ScratchDir& dir) {
      std::unique_ptr<File> f;
      Status s = env.open(dir.file("A"), OpenMode::read_write, &f);
      if (!s.ok()) return s;
      return act(*f);
    };
  };
  const std::vector<Case> cases = {
      {"open", FaultOp::open, EACCES,
       [](Env& env, const ScratchDir& dir) {
         std::unique_ptr<File> f;
         // Status::of(-1) marks a broken side condition: -1 equals no errno in the table, so the
         // comparison in the loop fails.
         Status s = env.open(dir.file("A"), OpenMode::read_only, &f);
         // A failed open hands out no file.
         return !s.ok() && f != nullptr ? Status::of(-1) : s;
       }},
      {"read", FaultOp::read, EIO, open_and([](File& f) {
         // "alpha" has 5 bytes, so without the rule this read meets the end of the file before 8
         // bytes, which must still count as success.
         char buf[8];
         size_t got = 0;
         return read_exactly(f, buf, sizeof buf, &got);
       })},
      {"read at", FaultOp::read, EIO, open_and([](File& f) {
         char buf[8];
         size_t got = 0;
         return read_exactly_at(f, 2, buf, sizeof buf, &got);
       })},
      {"write", FaultOp::write, EROFS, open_and([](File& f) { return write_text(f, "zz"); })},
      {"write at", FaultOp::write, EROFS, open_and([](File& f) {
         return platform::write_exactly_at(f, 2, "zz", 2).status;
       })},
      {"reserve", FaultOp::reserve, ENOSPC, open_and([](File& f) { return f.reserve(4096); })},
      {"write full", FaultOp::write, ENOSPC, open_and([](File& f) { return write_text(f, "zz"); })},
      {"seek", FaultOp::seek, EINVAL, open_and([](File& f) { return f.seek(1); })},
      {"sync", FaultOp::sync, EIO, open_and([](File& f) { return f.sync(); })},
      {"sync data", FaultOp::sync, EIO, open_and([](File& f) { return f.sync_data(); })},
      {"sync directory", FaultOp::sync_directory, EIO,
       [](Env& env, const ScratchDir& dir) { return env.sync_directory(dir.file("A")); }},
      {"lock", FaultOp::lock, ENOLCK, open_and([](File& f) {
         // Starts true so that the call has to clear it: neither an injected failure nor a granted
         // lock may report the file as in use.
         bool in_use = true;
         Status s = f.try_lock_exclusive(&in_use);
         return in_use ? Status::of(-1) : s;
       })},
      {"status by handle", FaultOp::stat, EIO, open_and([](File& f) {
         FileStatus st;
         return f.status(&st);
       })},
      {"close", FaultOp::close, EIO, open_and([](File& f) { return f.close(); })},
      {"length", FaultOp::length, EIO, open_and([](File& f) {
         int64_t size = 0;
         return f.length(&size);
       })},
      {"truncate", FaultOp::truncate, EFBIG, open_and([](File& f) { return f.truncate(1); })},
      {"stat by name", FaultOp::stat, ENOENT,
       [](Env& env, const ScratchDir& dir) {
         FileStatus st;
         return env.stat(dir.file("A"), &st);
       }},
      {"remove", FaultOp::remove, EPERM,
       [](Env& env, const ScratchDir& dir) { return env.remove(dir.file("A")); }},
      {"rename", FaultOp::rename, EXDEV,
       [](Env& env, const ScratchDir& dir) { return env.rename(dir.file("A"), dir.file("C")); }},
      {"find", FaultOp::find, EIO,
       [](Env& env, const ScratchDir& dir) {
         // The pattern "?" matches both "A" and "B", so the run without the rule has names to
         // find, while a failed search must leave the list empty.
         std::vector<std::string> out;
         Status s = env.find_files(dir.file("?"), &out);
         return !s.ok() && !out.empty() ? Status::of(-1) : s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, since the successful second run may remove, rename or change
    // "A".
    ScratchDir dir;
    dir.write_file("A", "alpha");
    dir.write_file("B", "beta");
    FaultEnv env(default_env());
    env.add_rule(fail_nth(c.op, 1, c.error));
    EXPECT_EQ(c.call(env, dir).error, c.error);
    EXPECT_TRUE(env.fired());
    EXPECT_EQ(env.count(c.op), 1);
    // Checked before the second run: the injected failure must not have reached the files, even
    // for remove, rename and truncate.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(dir.read_text("A"), "alpha");

    // Without the rule the same call succeeds.
    env.clear_rules();
    // Goes with clear_rules: the counts and the fired() result of the first run must not carry
    // over into the second.
    env.reset_counts();
    EXPECT_TRUE(c.call(env, dir).ok());
    EXPECT_FALSE(env.fired());
  }
}

TEST(FaultEnv, RulesFireOnTheNthCallOnceOrFromThenOn) {
  struct Case {
    int nth;
    bool persistent;
    // Example: nth 3 lets writes 1 and 2 pass and fails the third; a persistent rule also fails 4
    // and 5, one that fires once lets them pass.
    std::vector<bool> fails;  // for five successive writes
  };
  const Case cases[] = {
      {1, false, {true, false, false, false, false}},
      {3, false, {false, false, true, false, false}},
      {3, true, {false, false, true, true, true}},
      {6, true, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "nth " << c.nth << (c.persistent ? " persistent" : " once"));
    ScratchDir dir;
    FaultEnv env(default_env());
    FaultRule rule = fail_nth(FaultOp::write, c.nth, EIO);
    rule.persistent = c.persistent;
    env.add_rule(rule);
    std::unique_ptr<File> f;
    ASSERT_TRUE(env.open(dir.file("OUT"), OpenMode::create_truncate, &f).ok());
    std::vector<bool> fails;
    for (int i = 0; i < 5; ++i) fails.push_back(!write_text(*f, "x").ok());
    EXPECT_EQ(fails, c.fails);
    // Failed writes count as well, so the total is 5 in each case.
    EXPECT_EQ(env.count(FaultOp::write), 5);
    // With nth 6 the five writes never reach the rule, so it has not fired.
    EXPECT_EQ(env.fired(), c.nth <= 5);
  }
}

TEST(FaultEnv, PathRulesCountOnlyTheirPathsInAnyCaseAndSeparator) {
  ScratchDir dir;
  dir.make_dir("Sub");
  FaultEnv env(default_env());
  // The second matching open fails, not the second open: "Sub/OTHER" lies between the two matches
  // and does not advance the rule.
  env.add_rule(fail_nth(FaultOp::open, 2, EACCES, "sub/tb.or%"));
  std::unique_ptr<File> f;
  EXPECT_TRUE(env.open(dir.file("Sub/TB.OR%"), OpenMode::open_or_create, &f).ok());
  // Also creates the file that the renames below move.
  EXPECT_TRUE(env.open(dir.file("Sub/OTHER"), OpenMode::open_or_create, &f).ok());
  EXPECT_EQ(env.open(dir.file("SUB\\TB.OR%"), OpenMode::open_or_create, &f).error, EACCES);
  // count() takes in opens of other paths and the failed one, unlike the rule's own counting.
  EXPECT_EQ(env.count(FaultOp::open), 3);

  // A rename rule's text may name either side.
  env.add_rule(fail_nth(FaultOp::rename, 1, EXDEV, "TARGET"));
  EXPECT_EQ(env.rename(dir.file("Sub/OTHER"), dir.file("target")).error, EXDEV);
  // The first rename failed without moving anything, so the source is still there for this one.
  EXPECT_TRUE(env.rename(dir.file("Sub/OTHER"), dir.file("moved")).ok());
}

// A caller's error paths can be walked one call site after another: each run
// with the rule at n fires until n passes the number of calls.
TEST(FaultEnv, EveryCallSiteCanBeReached) {
  ScratchDir dir;
  dir.write_file("IN", std::string(100, 'a'));
  // Copies 100 bytes through a 30-byte buffer: reads of 30, 30, 30, 10 and 0 bytes, and four
  // writes. Each step runs only while `s` is ok, so the first error is the one returned.
  auto copy = [&](Env& env) {
    std::unique_ptr<File> in;
    std::unique_ptr<File> out;
    Status s = env.open(dir.file("IN"), OpenMode::read_only, &in);
    // create_truncate lets the copy run again over what an earlier, failed run left in OUT.
    if (s.ok()) s = env.open(dir.file("OUT"), OpenMode::create_truncate, &out);
    char buf[30];
    // Any value above 0 starts the loop; a read of 0 bytes ends it.
    size_t got = 1;
    while (s.ok() && got > 0) {
      s = in->read(buf, sizeof buf, &got);
      if (s.ok() && got > 0) s = write_text(*out, std::string(buf, got));
    }
    // Closes explicitly, because an error from close could not be returned if the destructor did
    // the closing.
    if (s.ok()) s = out->close();
    return s;
  };
  for (FaultOp op : {FaultOp::open, FaultOp::read, FaultOp::write, FaultOp::close}) {
    FaultEnv env(default_env());
    // A run without rules gives the number of calls of this kind, which the loop below must reach
    // exactly.
    ASSERT_TRUE(copy(env).ok());
    const int calls = env.count(op);
    ASSERT_GT(calls, 0);
    for (int n = 1;; ++n) {
      env.clear_rules();
      env.reset_counts();
      env.add_rule(fail_nth(op, n, EIO));
      Status s = copy(env);
      // Ends the loop: with 5 reads, n from 1 to 5 fires and n = 6 does not, so the copy succeeds.
      if (!env.fired()) {
        EXPECT_EQ(n, calls + 1);
        EXPECT_TRUE(s.ok());
        break;
      }
      EXPECT_EQ(s.error, EIO) << "call " << n;
    }
  }
}

}  // namespace
}  // namespace orq::testing
