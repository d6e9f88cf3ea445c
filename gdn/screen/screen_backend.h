// ScreenBackend: what the screen toolkit needs from the device that shows
// the emulated 80 x 25 text screen and reads the keyboard. The terminal back
// end (gdn/terminal) is the real one; TestBackend (testing/test_backend.h)
// scripts keys and records what was shown, for tests without a terminal.
#pragma once

#include <cstdint>
#include <span>

#include "platform/file_status.h"

namespace orq::gdn {

// One screen cell as screen memory holds it: code page 437 character, then
// the PC text attribute (bits 0-2 foreground, 3 intensity, 4-6 background,
// 7 blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The cursor as the device should show it: position and the BIOS cursor
// type word (start scan line high byte, end scan line low byte).
struct CursorView {
  int row = 0;
  int col = 0;
  uint16_t shape = 0x0607;
};

enum class KeyStatus {
  key,      // `word` holds a key
  timeout,  // nothing arrived within the time asked for
  closed,   // the keyboard is gone (input ended); no key will ever come
};

struct KeyEvent {
  KeyStatus status = KeyStatus::timeout;
  uint16_t word = 0;  // BIOS key word: scan code high byte, character low byte
};

class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;

  // BIOS video mode the screen works in: 7 on a monochrome device, 3 on a
  // colour one.
  virtual int video_mode() = 0;
  // Shows the 25 x 80 cells (row after row) and the cursor.
  virtual void present(std::span<const Cell> cells, const CursorView& cursor) = 0;
  // Waits up to timeout_ms (0: only looks) for the next key.
  virtual KeyEvent next_key(int timeout_ms) = 0;
  // Sounds the device's signal (a terminal bell).
  virtual void bell() = 0;
  virtual int64_t monotonic_ns() = 0;
  virtual platform::LocalTime local_now() = 0;
  // Gives the device back (restores the terminal) before the program ends.
  // Called at most once by the screen; must be safe to call again.
  virtual void shutdown() = 0;
};

}  // namespace orq::gdn
