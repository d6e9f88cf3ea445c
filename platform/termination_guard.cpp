// Termination signals held back, passed on to a child, then acted on.
#include "platform/termination_guard.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

// Takes blocked signals synchronously from the pending set instead of through handlers, so they
// cannot interrupt the caller's clean-up. The constructor fixes the signal sets; arrived and
// run_and_wait both consume from them and record the first termination signal in signal_. A caller
// runs the child, cleans up, then calls end_if_signalled, which restores the mask and raises that
// signal.
extern char** environ;

namespace orq::platform {

namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};

bool ignored(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

int exit_status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // A child killed by SIGTERM (15) gives 143.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

TerminationGuard::TerminationGuard() {
  sigemptyset(&watched_);
  for (const int sig : TERMINATION_SIGNALS) {
    if (!ignored(sig)) sigaddset(&watched_, sig);
  }
  blocked_ = watched_;
  // Blocking SIGCHLD keeps a child's exit pending even when it ends before the wait loop starts.
  sigaddset(&blocked_, SIGCHLD);
  pthread_sigmask(SIG_BLOCK, &blocked_, &previous_);
}

TerminationGuard::~TerminationGuard() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int TerminationGuard::arrived() {
  const timespec no_wait{0, 0};
  siginfo_t info;
  int sig;
  while ((sig = sigtimedwait(&watched_, &info, &no_wait)) > 0) {
    if (signal_ == 0) signal_ = sig;
  }
  return signal_;
}

int TerminationGuard::run_and_wait(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> owned;
  owned.push_back(program);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into owned, which must not grow or change afterwards.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  // The mask survives exec, so without this the child would start with the termination signals
  // blocked and a forwarded one would stay pending.
  posix_spawnattr_setsigmask(&attributes, &previous_);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;

  for (;;) {
    siginfo_t info;
    const int sig = sigwaitinfo(&blocked_, &info);
    if (sig < 0 && errno != EINTR) break;
    if (sig == SIGCHLD || sig < 0) {
      int wait_status = 0;
      // SIGCHLD can also mean a stopped child, where WNOHANG returns 0 and the loop goes on.
      const pid_t done = waitpid(pid, &wait_status, WNOHANG);
      if (done == pid) return exit_status_of(wait_status);
      if (done < 0 && errno != EINTR) return -1;
      continue;
    }
    if (signal_ == 0) signal_ = sig;
    // The child is not yet reaped here, so pid still belongs to it.
    kill(pid, sig);
  }
  // The wait for signals failed: wait for the child alone.
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exit_status_of(wait_status);
}

void TerminationGuard::end_if_signalled() {
  if (arrived() == 0) return;
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  // The disposition is the default one (an ignored signal is not watched),
  // so this ends the program.
  raise(signal_);
}

}  // namespace orq::platform
