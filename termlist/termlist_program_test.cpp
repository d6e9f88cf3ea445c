// The built program as a child process with its standard output redirected:
// the output holds exactly the printed texts (the three blanks after each
// display start included, no screen work), the bells are bytes in it, and
// nothing goes to the standard error stream. Under a file-size limit the
// list file fails like a full disk instead of the signal ending the run. On
// a pseudo-terminal as the controlling terminal, the screen work is what the
// terminal type's terminfo entry gives, and nothing for a dumb terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "termlist/messages.h"
#include "testing/child_process.h"
#include "testing/keyword_fixture.h"
#include "testing/lost_output_run.h"
#include "testing/scratch_dir.h"

namespace orq::termlist {
namespace {

// Run in a session of its own, so the program has no controlling terminal
// and cannot touch the screen of whoever runs the tests.
testing::ChildResult run_termlist(const testing::ScratchDir& dir,
                                  const std::vector<std::string>& args) {
  const std::string program = testing::bin_path("termlist");
  testing::RunOptions options;
  options.working_dir = dir.path();
  const char* setsid = "/usr/bin/setsid";
  if (access(setsid, X_OK) != 0) return testing::run_program(program, args, options);
  std::vector<std::string> wrapped = {"-w", program};
  wrapped.insert(wrapped.end(), args.begin(), args.end());
  return testing::run_program(setsid, wrapped, options);
}

struct ProgramCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string output;               // after the banner
  std::optional<std::string> list;  // "out.lst" afterwards
};

TEST(TermlistProgram, RedirectedOutputHoldsOnlyTheTexts) {
  ASSERT_FALSE(testing::bin_path("termlist").empty()) << "ORQ_BIN_DIR is not set";
  const ProgramCase cases[] = {
      {"a listing",
       {"proj", "out.lst"},
       0,
       "\n\tSearching for keywords in textbase PROJ . . .\n\n"
       "\tSorting keywords. . .    % completed.\n\n"
       "\tSaving sorted keywords. . .    % complete.\n"
       "\tThe 3 keywords were written to text file OUT.LST.\n",
       "a\r\nB\r\nc\r\n"},
      {"a failure with bells",
       {"none", "out.lst"},
       1,
       "Error:\t\a\aORQ Keyword file NONE.KEY not found.\n"
       "\tPlease re-check the path and textbase name and try again.\n" +
           usage_text(),
       std::nullopt},
  };
  for (const ProgramCase& c : cases) {
    testing::ScratchDir dir;
    dir.write_file("PROJ.KEY", testing::KeywordFileBuilder().add("c").add("B").add("a").str());
    const testing::ChildResult result = run_termlist(dir, c.args);
    ASSERT_TRUE(result.started) << c.name;
    EXPECT_EQ(result.exit_status, c.status) << c.name;
    EXPECT_EQ(result.out, banner_text() + c.output) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(dir.read_text("out.lst"), c.list) << c.name;
  }
}

struct LimitedRun {
  bool exited = false;  // ended by exit, not by a signal
  int status = -1;      // exit status, or the signal's number
  std::string output;   // standard output and standard error together
};

// Runs the program in `dir` in a session of its own (no controlling
// terminal) with RLIMIT_FSIZE set to `limit` bytes and SIGXFSZ at its default
// action, which ends a process that writes past the limit unless it ignores
// the signal.
LimitedRun run_with_file_size_limit(const std::string& program, const testing::ScratchDir& dir,
                                    const std::vector<std::string>& args, rlim_t limit) {
  std::vector<std::string> owned = {program};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  LimitedRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    const rlimit size_limit{limit, limit};
    const rlimit no_core{0, 0};
    if (::chdir(dir.path().c_str()) != 0 || ::setsid() < 0 ||
        ::setrlimit(RLIMIT_FSIZE, &size_limit) != 0 || ::setrlimit(RLIMIT_CORE, &no_core) != 0) {
      ::_exit(126);
    }
    ::signal(SIGXFSZ, SIG_DFL);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return run;
  }
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) run.output.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int wait_status = 0;
  if (::waitpid(pid, &wait_status, 0) != pid) return run;
  run.exited = WIFEXITED(wait_status);
  run.status = run.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
  return run;
}

// The list file under a file-size limit: the write that reaches the limit is
// a failed write ("Couldn't write .LST file", status 1), and the file is left
// as far as it was written.
TEST(TermlistProgram, FileSizeLimitIsAFailedWrite) {
  ASSERT_FALSE(testing::bin_path("termlist").empty()) << "ORQ_BIN_DIR is not set";
  std::vector<std::string> words;
  std::string full;
  for (int i = 0; i < 2000; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "keyword%04d", i);
    words.push_back(word);
    full += std::string(word) + "\r\n";
  }
  const std::string output = banner_text() +
                             "\n\tSearching for keywords in textbase PROJ . . .\n\n"
                             "\tSorting keywords. . .    % completed.\n\n"
                             "\tSaving sorted keywords. . .    % complete.\n"
                             "Error:\tCouldn't write .LST file\n";
  for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}}) {
    SCOPED_TRACE(limit);
    testing::ScratchDir dir;
    dir.write_file("PROJ.KEY", testing::KeywordFileBuilder().add_all(words).str());
    ::alarm(60);  // a hung child ends the test binary instead of hanging it
    const LimitedRun run =
        run_with_file_size_limit(testing::bin_path("termlist"), dir, {"proj", "out.lst"}, limit);
    ::alarm(0);
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, output);
    EXPECT_EQ(dir.read_text("out.lst"), full.substr(0, limit));
  }
}

// Output that cannot be written fails the run (status 1, the reason on the
// standard error stream); the list file is written all the same.
TEST(TermlistProgram, LostOutputFailsTheRun) {
  for (const testing::LostOutputCase& lost : testing::LOST_OUTPUT_CASES) {
    SCOPED_TRACE(lost.name);
    testing::ScratchDir dir;
    dir.write_file("PROJ.KEY", testing::KeywordFileBuilder().add("c").add("B").add("a").str());
    const testing::LostOutputResult r =
        testing::run_losing_output("/usr/bin/setsid", {"-w", testing::bin_path("termlist"), "proj", "out.lst"},
                                   lost.way, dir.path());
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, std::string("termlist: output lost: standard output: ") + lost.reason + "\n");
    EXPECT_EQ(dir.read_text("out.lst"), "a\r\nB\r\nc\r\n");
  }
}

struct TerminalRun {
  int status = -1;
  std::string out;       // the standard output (a pipe)
  std::string terminal;  // what reached the controlling terminal
};

// Reads what a descriptor holds until its end (or EIO: a pseudo-terminal
// whose other side is closed).
std::string drain(int fd) {
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  return got;
}

// Runs the program in `dir` in a session of its own whose controlling
// terminal is a new pseudo-terminal, standard output a pipe, TERM as given
// (unset when empty).
TerminalRun run_on_terminal(const std::string& program, const testing::ScratchDir& dir,
                            const std::vector<std::string>& args, const std::string& term) {
  TerminalRun run;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return run;
  const std::string slave_name = ::ptsname(master);
  int out[2];
  if (::pipe(out) != 0) return run;
  std::vector<std::string> owned = {program};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    ::close(out[0]);
    // The first terminal a session leader opens becomes its controlling one.
    if (::setsid() < 0) ::_exit(126);
    const int slave = ::open(slave_name.c_str(), O_RDWR);
    if (slave < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(126);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(slave);
    ::close(out[1]);
    if (term.empty()) {
      ::unsetenv("TERM");
    } else {
      ::setenv("TERM", term.c_str(), 1);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  run.out = drain(out[0]);
  ::close(out[0]);
  int wait_status = 0;
  if (pid > 0 && ::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  }
  run.terminal = drain(master);
  ::close(master);
  return run;
}

TEST(TermlistProgram, ScreenWorkFollowsTheTerminalType) {
  const std::string program = testing::bin_path("termlist");
  ASSERT_FALSE(program.empty()) << "ORQ_BIN_DIR is not set";
  const std::string xterm_digits =
      "\0337\033[1A\r\033[" + std::to_string(8 + SAVING_TEXT.size() - 1) + "C100\0338";
  struct Case {
    const char* term;
    bool screen_work;  // the clear and the digits arrive
  };
  const Case cases[] = {{"xterm", true}, {"dumb", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    testing::ScratchDir dir;
    dir.write_file("PROJ.KEY", testing::KeywordFileBuilder().add("c").add("B").add("a").str());
    const TerminalRun run = run_on_terminal(program, dir, {"proj", "out.lst"}, c.term);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, banner_text() +
                           "\n\tSearching for keywords in textbase PROJ . . .\n\n"
                           "\tSorting keywords. . .    % completed.\n\n"
                           "\tSaving sorted keywords. . .    % complete.\n"
                           "\tThe 3 keywords were written to text file OUT.LST.\n");
    if (c.screen_work) {
      EXPECT_EQ(run.terminal.rfind("\033[H\033[2J", 0), 0u) << run.terminal;
      EXPECT_NE(run.terminal.find(xterm_digits), std::string::npos) << run.terminal;
    } else {
      EXPECT_EQ(run.terminal, "");
    }
  }
}

}  // namespace
}  // namespace orq::termlist
