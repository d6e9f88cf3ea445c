// TerminationGuard: for a driver program that creates something it must
// remove again (the designer launcher's scratch directory), keeps SIGHUP,
// SIGINT and SIGTERM from ending it before it has cleaned up. While the
// guard lives those signals (and SIGCHLD) are blocked, so one that arrives
// is held, not lost. run_and_wait passes a signal that arrives while the
// child runs on to the child, which runs with the dispositions and mask the
// program started with and so ends as it would have, and waits for it.
// After the clean-up, end_if_signalled() ends the program by the first
// signal that arrived, so whoever started it sees that signal.
//
// A signal that the program was started with ignored stays ignored.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace orq::platform {

class TerminationGuard {
 public:
  TerminationGuard();
  ~TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

  // The first termination signal that has arrived so far (0: none); never
  // waits.
  int arrived();
  // Starts the program with the arguments (argv[1...]) and waits for it.
  // Returns its exit status (128 + signal number after a signal), or -1
  // when it could not be started.
  int run_and_wait(const std::string& program, const std::vector<std::string>& args);
  // When a termination signal has arrived, ends the program by it (its
  // default action); otherwise returns.
  void end_if_signalled();

 private:
  sigset_t watched_{};   // the termination signals that are not ignored
  sigset_t blocked_{};   // watched_ and SIGCHLD
  sigset_t previous_{};  // the mask before the guard
  int signal_ = 0;
};

}  // namespace orq::platform
