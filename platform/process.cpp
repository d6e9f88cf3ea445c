// Scratch directory and child process (POSIX).
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Gives a small driver program a temporary directory and runs one child program to its end,
// turning the child's outcome into a single int.
extern char** environ;

namespace orq::platform {

std::optional<std::string> make_scratch_dir(const std::string& parent) {
  std::string pattern = parent + "/gdnlaunch.XXXXXX";
  // mkdtemp() rewrites the X's in place, so the pattern becomes the path that is returned.
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

void remove_dir(const std::string& path) { rmdir(path.c_str()); }

int run_and_wait(const std::string& program, const std::vector<std::string>& args) {
  // These copies supply the writable char pointers argv needs. The vector is filled before a
  // pointer is taken, since growth would move the strings.
  std::vector<std::string> owned;
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void ignore_file_size_signal() { ::signal(SIGXFSZ, SIG_IGN); }

void ignore_broken_pipe_signal() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace orq::platform
