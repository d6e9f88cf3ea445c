// The built launcher as a child process: a command line it cannot use, and
// --help and --version, create nothing (no ORQ.GET, no scratch directory);
// SIGHUP, SIGINT and SIGTERM while the designer runs reach the designer,
// and the launcher removes its scratch directory before it ends by the
// same signal. The designer is stood in for by a script beside a copy of
// the launcher, which finds its designer in its own directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/scratch_dir.h"

extern char** environ;

namespace orq::gdn {
namespace {

TEST(GdnLaunchProgram, CreatesNothingForHelpOrAnUnusableCommandLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, 0},          {{"--version"}, 0},        {{}, 2},
      {{"-x"}, 2},              {{"--", "-x", "d", "e"}, 2}, {{"A", "B", "C"}, 2},
      {{"--help", "LETTER"}, 2}, {{"LETTER", "--version"}, 2}, {{std::string(29, 'N')}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " ... (" + std::to_string(c.args.size()) + ")");
    testing::ScratchDir work;
    testing::ScratchDir tmp;
    testing::RunOptions options;
    options.working_dir = work.path();
    options.env_set["TMPDIR"] = tmp.path();
    const testing::ChildResult r = testing::run_program("gdnlaunch", c.args, options);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, c.status) << r.err;
    EXPECT_EQ(work.list(), std::vector<std::string>{});
    EXPECT_EQ(tmp.list(), std::vector<std::string>{});
  }
}

// A designer that tells the test where its settings are (after checking
// that they are there) and waits to be ended; its process id first.
constexpr const char* STAND_IN_DESIGNER =
    "#!/bin/sh\n"
    "echo $$ > \"$READY_FILE.pid\"\n"
    "[ -f \"$2ORQ.GDD\" ] && echo \"$2\" > \"$READY_FILE.tmp\" && mv \"$READY_FILE.tmp\" \"$READY_FILE\"\n"
    "exec sleep 60\n";

bool wait_for_file(const testing::ScratchDir& dir, const std::string& name) {
  for (int i = 0; i < 400; ++i) {
    if (dir.exists(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

TEST(GdnLaunchProgram, ASignalRemovesTheScratchDirectory) {
  const std::string launcher = testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  std::ifstream in(launcher, std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(program.empty());
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    testing::ScratchDir dir;
    testing::ScratchDir tmp;
    dir.make_dir("bin");
    dir.make_dir("work");
    dir.write_file("bin/gdnlaunch", program);
    dir.write_file("bin/orqgdn", STAND_IN_DESIGNER);
    ASSERT_EQ(::chmod(dir.file("bin/gdnlaunch").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.file("bin/orqgdn").c_str(), 0755), 0);

    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("READY_FILE=", 0) != 0) env_text.push_back(entry);
    }
    env_text.push_back("TMPDIR=" + tmp.path());
    env_text.push_back("READY_FILE=" + dir.file("ready"));
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = dir.file("bin/gdnlaunch");
    std::string name = "LETTER";
    std::string where = dir.file("work");
    char* argv[] = {path.data(), name.data(), where.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    const bool ready = wait_for_file(dir, "ready");
    const std::string scratch = dir.read_text("ready").value_or("");
    const std::string designer = dir.read_text("ready.pid").value_or("");
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(ready) << "the stand-in designer never found ORQ.GDD";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_EQ(tmp.list(), std::vector<std::string>{}) << "left behind: " << scratch;
    // The designer got the signal and was waited for.
    const pid_t designer_pid = static_cast<pid_t>(std::stol(designer.empty() ? "0" : designer));
    ASSERT_GT(designer_pid, 0);
    EXPECT_EQ(::kill(designer_pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // The template file is the user's and stays.
    EXPECT_TRUE(dir.exists("work/ORQ.GET"));
  }
}

}  // namespace
}  // namespace orq::gdn
