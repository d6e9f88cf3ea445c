// HeldSignals: keeps the termination signals (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM) from ending the program in the middle of a change that must be
// made completely or not at all. While the hold is on, those signals are
// blocked, so one that arrives is held, not lost; when it ends, a signal
// that arrived meanwhile ends the program by its default action, so whoever
// started it sees that signal. Before the hold and after it the signals act
// at once as they always do.
//
// A signal that the program was started with ignored stays ignored.
#pragma once

#include <signal.h>

namespace orq::platform {

class HeldSignals {
 public:
  HeldSignals() = default;
  // A hold still on when the object goes ends as release() does.
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // Starts holding the signals (a hold already on stays as it is).
  void hold();
  // Ends the hold; a signal held meanwhile ends the program here.
  void release();
  bool holding() const { return holding_; }
  // The first held signal that has arrived (0: none); never waits.
  int arrived();

 private:
  sigset_t watched_{};
  sigset_t previous_{};
  bool holding_ = false;
};

}  // namespace orq::platform
