// Screen: the designer's emulated 80 x 25 text screen and the state that the
// BIOS-style layer keeps around it (cursor, video mode, colour roles, clock
// flag and hook, speaker calibration, a one-key look-ahead). Every toolkit
// operation takes a Screen&; the device behind it is a ScreenBackend.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gdn/screen/colour_table.h"
#include "gdn/screen/screen_backend.h"

namespace orq::gdn {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLS = 80;
inline constexpr int SCREEN_CELLS = SCREEN_ROWS * SCREEN_COLS;

// Exit status when the keyboard goes away for good (the terminal closed):
// nothing was saved, so not 0.
inline constexpr int INPUT_CLOSED_STATUS = 1;

// A saved cursor: position and the BIOS cursor type word.
struct CursorState {
  uint8_t row = 0;
  uint8_t col = 0;
  uint16_t shape = 0;
};

// One tone the speaker layer was asked to play: pitch and nominal units, and
// the units after the calibration scaling.
struct ToneRecord {
  uint16_t pitch = 0;
  uint16_t units = 0;
  uint16_t played_units = 0;
  bool operator==(const ToneRecord&) const = default;
};

class Screen {
 public:
  Screen(ScreenBackend& backend, std::ostream& out);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  ScreenBackend& backend;
  std::ostream& out;  // standard output: the window layer's fatal messages

  int video_mode = 3;  // from the back end, once
  ColourTable colours;
  bool clock_suppressed = false;
  // Called by key_ready unless clock_suppressed is set (the status-line clock).
  std::function<void()> clock_hook;
  // Called with the exit status just before the program ends (after the
  // back end has been shut down); the program then exits with the status's
  // low 8 bits whatever the handler does.
  std::function<void(int status)> exit_handler;

  // Exit status when the keyboard goes away while a key is awaited; the
  // internal error box puts its number here, so the host still gets it.
  int input_closed_status = INPUT_CLOSED_STATUS;

  uint16_t calibration = 0;  // speaker calibration value, 0 until measured
  std::vector<ToneRecord> tones;  // every tone asked for (the most recent ones)
  std::optional<uint16_t> pending_key;  // a key seen by key_waiting, not yet read

  // Screen memory. Writes mark the screen for presenting before the next
  // look at the keyboard.
  Cell cell(int row, int col) const { return cells_[index(row, col)]; }
  Cell cell_at(int index) const { return cells_[static_cast<size_t>(index)]; }
  void set_cell_at(int index, Cell c) {
    cells_[static_cast<size_t>(index)] = c;
    dirty_ = true;
  }
  std::span<const Cell> cells() const { return cells_; }

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  uint16_t cursor_shape() const { return cursor_shape_; }
  void set_cursor(int row, int col) {
    cursor_row_ = row;
    cursor_col_ = col;
    dirty_ = true;
  }
  void set_cursor_shape(uint16_t shape) {
    cursor_shape_ = shape;
    dirty_ = true;
  }

  // Hands screen memory and cursor to the back end when anything changed.
  void present();
  // Ends the program: presents the last screen, shuts the back end down,
  // then exits with the low 8 bits of status.
  [[noreturn]] void end_program(int status);
  // The same, printing `message` on the output stream once the terminal is
  // restored.
  [[noreturn]] void end_program_with_message(std::string_view message, int status);

 private:
  static size_t index(int row, int col) { return static_cast<size_t>(row * SCREEN_COLS + col); }

  std::array<Cell, SCREEN_CELLS> cells_{};
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  uint16_t cursor_shape_ = 0x0607;
  bool dirty_ = true;
};

// The characters of one row of cells as code page 437 bytes (tests, demos).
std::string row_text(std::span<const Cell> cells, int row);

}  // namespace orq::gdn
