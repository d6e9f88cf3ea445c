// TestBackend: a ScreenBackend without a terminal, for tests. Keys come from
// a script; what was shown (the screen when each key was taken, the last
// screen presented), the bells rung and the shut-down come out.
//
// Keys given to type_ahead are in the keyboard buffer from the start (a look
// at the keyboard sees them, and kbd_flush discards them). Keys given to
// script arrive one per wait, i.e. only once the program blocks for a key;
// idle() makes one wait time out while the local clock moves on. When the
// script is used up, the keyboard reports that it is gone, which ends the
// program: a test whose script runs out fails.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "gdn/screen/screen.h"
#include "gdn/screen/screen_backend.h"

namespace orq::gdn {

struct Frame {
  std::vector<Cell> cells;  // 25 x 80, row after row
  CursorView cursor;
  uint16_t key = 0;  // the key taken while this screen was shown
};

class TestBackend : public ScreenBackend {
 public:
  explicit TestBackend(int video_mode = 3) : mode_(video_mode) {}

  void type_ahead(std::initializer_list<uint16_t> keys);
  void script(std::initializer_list<uint16_t> keys);
  void idle(int seconds);
  void set_local_time(const platform::LocalTime& t) { local_ = t; }

  // What came out.
  std::vector<Frame> frames;      // one per key taken
  std::vector<Cell> shown;        // the last screen presented (empty before the first)
  CursorView shown_cursor;
  int bells = 0;
  int presents = 0;
  bool shut_down = false;
  size_t keys_left() const { return buffer_.size() + script_.size(); }
  std::string shown_row(int row) const { return row_text(shown, row); }
  std::string frame_row(size_t frame, int row) const { return row_text(frames.at(frame).cells, row); }

  int video_mode() override { return mode_; }
  void present(std::span<const Cell> cells, const CursorView& cursor) override;
  KeyEvent next_key(int timeout_ms) override;
  void bell() override { ++bells; }
  int64_t monotonic_ns() override;
  platform::LocalTime local_now() override { return local_; }
  void shutdown() override { shut_down = true; }

 private:
  struct Step {
    bool idle = false;
    uint16_t key = 0;
    int seconds = 0;
  };
  KeyEvent take(uint16_t key);
  void advance(int seconds);

  int mode_;
  std::deque<uint16_t> buffer_;
  std::deque<Step> script_;
  platform::LocalTime local_{2026, 12, 22, 9, 30, 0};
  int64_t mono_ns_ = 0;
  bool reported_exhausted_ = false;
};

}  // namespace orq::gdn
