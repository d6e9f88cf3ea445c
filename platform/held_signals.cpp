// Termination signals blocked while a change is made, then acted on.
#include "platform/held_signals.h"

namespace orq::platform {

namespace {

constexpr int HELD_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

bool ignored(int sig) {
  struct sigaction current {};
  return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

HeldSignals::~HeldSignals() {
  if (holding_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void HeldSignals::hold() {
  if (holding_) return;
  sigemptyset(&watched_);
  for (const int sig : HELD_SIGNALS) {
    if (!ignored(sig)) sigaddset(&watched_, sig);
  }
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
  holding_ = true;
}

int HeldSignals::arrived() {
  if (!holding_) return 0;
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (const int sig : HELD_SIGNALS) {
    if (sigismember(&watched_, sig) == 1 && sigismember(&pending, sig) == 1) return sig;
  }
  return 0;
}

void HeldSignals::release() {
  if (!holding_) return;
  holding_ = false;
  // A pending signal is delivered as the mask is lifted; its disposition
  // is the default one (an ignored signal is not watched), so it ends the
  // program before this call returns.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace orq::platform
