// The built program as a child process with its standard output redirected:
// the output holds exactly the printed texts (the three blanks after each
// display start included, no screen work), the bells are bytes in it, and
// nothing goes to the standard error stream. Under a file-size limit the
// list file fails like a full disk instead of the signal ending the run.
#include <gtest/gtest.h>
#include <signal.h>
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

}  // namespace
}  // namespace orq::termlist
