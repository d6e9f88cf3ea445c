// Counting and redraw rules of the percentage display.
#include "termlist/progress_display.h"

namespace orq::termlist {

void ProgressDisplay::start(uint16_t total) {
  total_ = total;
  done_ = 0;
  screen_.mark();
}

void ProgressDisplay::advance(uint16_t n) {
  done_ = static_cast<uint16_t>(done_ + n);
  if (n == 1 && done_ % 8 != 0 && done_ != total_) return;
  if (total_ == 0) return;  // nothing to show a share of
  const uint32_t percent = static_cast<uint32_t>(done_) * 100u / total_;
  screen_.show(percent);
}

}  // namespace orq::termlist
