// The scripted back end for tests.
#include "gdn/screen/testing/test_backend.h"

#include <iostream>

namespace orq::gdn {

// These keys go into the buffer that next_key serves even at timeout 0, so a mere look at the
// keyboard finds them.
void TestBackend::type_ahead(std::initializer_list<uint16_t> keys) {
  buffer_.insert(buffer_.end(), keys.begin(), keys.end());
}

void TestBackend::script(std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) script_.push_back(Step{false, k, 0});
}

void TestBackend::idle(int seconds) { script_.push_back(Step{true, 0, seconds}); }

void TestBackend::present(std::span<const Cell> cells, const CursorView& cursor) {
  shown.assign(cells.begin(), cells.end());
  shown_cursor = cursor;
  ++presents;
}

KeyEvent TestBackend::take(uint16_t key) {
  // The frame holds the screen as last presented, so it shows the state before this key takes
  // effect.
  frames.push_back(Frame{shown, shown_cursor, key});
  return KeyEvent{KeyStatus::key, key};
}

KeyEvent TestBackend::next_key(int timeout_ms) {
  if (!buffer_.empty()) {
    const uint16_t key = buffer_.front();
    buffer_.pop_front();
    return take(key);
  }
  // A look without waiting returns before the script is touched, so a scripted key stays queued
  // until a call is willing to block.
  if (timeout_ms <= 0) return KeyEvent{KeyStatus::timeout, 0};
  if (script_.empty()) {
    if (!reported_exhausted_) std::cerr << "TestBackend: the key script is used up\n";
    reported_exhausted_ = true;
    return KeyEvent{KeyStatus::closed, 0};
  }
  const Step step = script_.front();
  script_.pop_front();
  if (step.idle) {
    advance(step.seconds);
    return KeyEvent{KeyStatus::timeout, 0};
  }
  return take(step.key);
}

int64_t TestBackend::monotonic_ns() {
  // The clock advances on its own reads, so a loop polling it for a deadline ends without real
  // time passing.
  mono_ns_ += 1'000'000;  // every look at the clock takes a millisecond
  return mono_ns_;
}

void TestBackend::advance(int seconds) {
  mono_ns_ += static_cast<int64_t>(seconds) * 1'000'000'000;
  // Whole minutes, hours and days carry upwards: 09:30:00 plus 5400 seconds gives second 0, minute
  // total 120, hence minute 0 and hour 11.
  int total = local_.second + seconds;
  local_.second = total % 60;
  total = local_.minute + total / 60;
  local_.minute = total % 60;
  total = local_.hour + total / 60;
  local_.hour = total % 24;
  local_.day += total / 24;
}

}  // namespace orq::gdn
