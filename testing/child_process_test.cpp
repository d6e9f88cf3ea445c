// Tests of the child-process runner, driving /bin/sh: exit status and
// signals, separate capture of both streams, standard input, working
// directory, environment changes, large output and the timeout.
#include "testing/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/scratch_dir.h"

namespace orq::testing {
namespace {

// Checks the runner from outside by giving small scripts to /bin/sh through sh() and comparing the
// ChildResult with what each script must produce. The shell path contains a slash, so these runs
// do not depend on ORQ_BIN_DIR. Two tests call run_program directly, to control the argument list
// or to name a program that does not exist, and the last one covers bin_path alone.
ChildResult sh(const std::string& script, const RunOptions& opts = {}) {
  return run_program("/bin/sh", {"-c", script}, opts);
}

TEST(ChildProcess, ExitStatusAndBothStreams) {
  struct Case {
    std::string script;
    int status;
    std::string out, err;
  };
  // In the last case the shell kills itself, so the status comes from the signal branch, 128 + 9,
  // while timed_out must stay false.
  const Case cases[] = {
      {"printf 'to out\\n'; printf 'to err' >&2; exit 0", 0, "to out\n", "to err"},
      {"printf x; exit 3", 3, "x", ""},
      {"printf e >&2; exit 255", 255, "", "e"},
      {"kill -9 $$", 128 + 9, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ChildResult r = sh(c.script);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ChildProcess, ArgumentsArePassedUnchanged) {
  // The argument after the script becomes $0, so the loop starts at "a b". The brackets make the
  // empty argument visible as [].
  const ChildResult r =
      run_program("/bin/sh", {"-c", "for a; do printf '[%s]' \"$a\"; done", "sh", "a b", "", "/?", "\\x"});
  EXPECT_EQ(r.out, "[a b][][/?][\\x]");
}

TEST(ChildProcess, StandardInputWorkingDirAndEnvironment) {
  ScratchDir dir;
  // Set in the test process so that the child would inherit it; only env_unset can make the script
  // print "unset". The ${NAME-unset} form falls back only for a missing variable, not an empty
  // one.
  setenv("ORQ_CHILD_TEST_GONE", "still here", 1);
  RunOptions opts;
  opts.working_dir = dir.path();
  opts.stdin_text = "line one\nline two\n";
  opts.env_set = {{"ORQ_CHILD_TEST_NEW", "new value"}, {"HOME", "/elsewhere"}};
  opts.env_unset = {"ORQ_CHILD_TEST_GONE"};
  const ChildResult r = sh(
      "cat; pwd; printf '%s|%s|%s\\n' \"$ORQ_CHILD_TEST_NEW\" \"$HOME\" "
      "\"${ORQ_CHILD_TEST_GONE-unset}\"; echo made > here.txt",
      opts);
  unsetenv("ORQ_CHILD_TEST_GONE");
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "line one\nline two\n" + dir.path() + "\nnew value|/elsewhere|unset\n");
  EXPECT_EQ(dir.read_text("here.txt"), "made\n");
}

TEST(ChildProcess, LargeOutputOnBothStreamsAndLargeInput) {
  RunOptions opts;
  opts.stdin_text = std::string(1 << 20, 'i');
  // The child writes a megabyte to each stream before reading its input:
  // only a runner that drains both pipes while feeding stdin finishes.
  const ChildResult r = sh(
      "head -c 1048576 /dev/zero | tr '\\0' o; head -c 1048576 /dev/zero | tr '\\0' e >&2; "
      "wc -c | tr -d ' '",
      opts);
  EXPECT_EQ(r.exit_status, 0);
  // Standard output holds 1048576 letters plus the 8 bytes of the count line, 1048584 in all. The
  // count shows that the whole input arrived.
  EXPECT_EQ(r.out.size(), (1u << 20) + std::string("1048576\n").size());
  EXPECT_EQ(r.out.substr(1 << 20), "1048576\n");
  EXPECT_EQ(r.err, std::string(1 << 20, 'e'));
}

TEST(ChildProcess, TimeoutKillsTheChild) {
  RunOptions opts;
  opts.timeout = std::chrono::milliseconds(200);
  // With exec, sleep takes over the shell's process id, so the kill hits sleep itself instead of
  // leaving it behind. The text printed before the deadline must still be returned.
  const ChildResult r = sh("printf early; exec sleep 30", opts);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit_status, 128 + 9);
  EXPECT_EQ(r.out, "early");
}

TEST(ChildProcess, MissingProgramIsNotStarted) {
  ScratchDir dir;
  const ChildResult r = run_program(dir.file("no-such-program"), {});
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.exit_status, 127);
  EXPECT_NE(r.err.find("no-such-program"), std::string::npos);
  RunOptions bad_dir;
  bad_dir.working_dir = dir.file("missing-dir");
  // Here the shell exists but chdir fails, so execve is skipped and the error comes back through
  // the same status pipe.
  EXPECT_FALSE(run_program("/bin/sh", {"-c", "exit 0"}, bad_dir).started);
}

TEST(ChildProcess, BinPathComesFromTheBuild) {
  const char* dir = std::getenv("ORQ_BIN_DIR");
  if (dir == nullptr) GTEST_SKIP() << "ORQ_BIN_DIR is set by CTest";
  EXPECT_EQ(bin_path("termlist"), std::string(dir) + "/termlist");
}

}  // namespace
}  // namespace orq::testing
