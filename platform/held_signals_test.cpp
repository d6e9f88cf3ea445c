// The termination signals are held while the hold is on and end the
// program when it ends; an ignored one stays ignored. Each case runs in a
// child process, whose fate is the result.
#include "platform/held_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orq::platform {
namespace {

// Runs `body` in a child; returns its wait status.
template <typename Body>
int in_child(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(HeldSignals, ASignalWaitsForTheEndOfTheHold) {
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const int status = in_child([sig] {
      HeldSignals held;
      held.hold();
      raise(sig);
      // Still running, and the signal is known to have arrived.
      if (held.arrived() != sig) return 2;
      held.release();
      return 3;  // not reached: the release ends the program
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
  }
}

TEST(HeldSignals, OutsideTheHoldASignalActsAtOnce) {
  const int status = in_child([] {
    HeldSignals held;
    held.hold();
    held.release();
    raise(SIGTERM);
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(HeldSignals, AHoldWithNothingArrivedEndsQuietlyAndAnIgnoredSignalStaysIgnored) {
  const int status = in_child([] {
    signal(SIGINT, SIG_IGN);
    HeldSignals held;
    held.hold();
    raise(SIGINT);
    if (held.arrived() != 0) return 2;
    held.release();
    raise(SIGINT);
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace orq::platform
