// A child process with a standard output that loses what is written to it.
#include "testing/lost_output_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/child_process.h"

namespace orq::testing {

// Starts the program in a forked child whose descriptor 1 is spoiled just before execv, while the
// parent collects standard error through a pipe and then waits for the exit status. The table
// pairs each way of losing output with the error text expected for it.
const LostOutputCase LOST_OUTPUT_CASES[3] = {
    {LostOutput::full_device, "/dev/full", "No space left on device"},
    {LostOutput::closed, "closed", "Bad file descriptor"},
    {LostOutput::broken_pipe, "pipe without a reader", "Broken pipe"},
};

namespace {

// In the child: makes descriptor 1 lose its output as asked.
bool lose_standard_output(LostOutput way) {
  switch (way) {
    case LostOutput::full_device: {
      const int fd = ::open("/dev/full", O_WRONLY);
      return fd >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
    }
    case LostOutput::closed:
      return ::close(STDOUT_FILENO) == 0;
    case LostOutput::broken_pipe: {
      int fds[2];
      if (::pipe(fds) != 0) return false;
      ::close(fds[0]);
      return ::dup2(fds[1], STDOUT_FILENO) == STDOUT_FILENO;
    }
  }
  return false;
}

}  // namespace

LostOutputResult run_losing_output(const std::string& program, const std::vector<std::string>& args,
                                   LostOutput way, const std::string& working_dir) {
  // execv runs after the chdir, so a relative path with a slash is looked up from `working_dir`.
  const std::string path = program.find('/') == std::string::npos ? bin_path(program) : program;
  std::vector<std::string> owned = {path};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `owned`, which must not change from here until execv.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  // exit_status stays -1 if the pipe, the fork or the wait fails.
  LostOutputResult result;
  int err[2];
  if (::pipe(err) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(err[0]);
    ::dup2(err[1], STDERR_FILENO);
    ::close(err[1]);
    const int no_input = ::open("/dev/null", O_RDONLY);
    if (no_input >= 0) ::dup2(no_input, STDIN_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    // Standard output goes last: were descriptor 1 closed earlier, the open of /dev/null could be
    // given that number.
    if ((!working_dir.empty() && ::chdir(working_dir.c_str()) != 0) || !lose_standard_output(way)) {
      ::_exit(126);
    }
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  if (pid < 0) {
    ::close(err[0]);
    return result;
  }
  // Reads to the end before waiting, since a child blocked on a full pipe would never exit.
  char buf[4096];
  ssize_t n;
  while ((n = ::read(err[0], buf, sizeof buf)) > 0) result.err.append(buf, static_cast<size_t>(n));
  ::close(err[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return result;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  // SIGPIPE is 13 on Linux, so a program ended by it gives 141.
  if (WIFSIGNALED(status)) result.exit_status = 128 + WTERMSIG(status);
  return result;
}

}  // namespace orq::testing
