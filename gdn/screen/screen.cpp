// Screen: presenting screen memory and ending the program.
#include "gdn/screen/screen.h"

#include <cstdlib>

namespace orq::gdn {

Screen::Screen(ScreenBackend& b, std::ostream& o) : backend(b), out(o) {
  video_mode = backend.video_mode();
  // The high byte is the first scan line and the low byte the last: 11 to 12 in monochrome mode 7,
  // 6 to 7 otherwise.
  cursor_shape_ = (video_mode & 7) == 7 ? 0x0B0C : 0x0607;
}

void Screen::present() {
  if (!dirty_) return;
  backend.present(cells_, CursorView{cursor_row_, cursor_col_, cursor_shape_});
  dirty_ = false;
}

void Screen::end_program(int status) { end_program_with_message({}, status); }

void Screen::end_program_with_message(std::string_view message, int status) {
  // The last screen must go out while the back end still holds the device, and the message only
  // after shutdown has given the terminal back.
  present();
  backend.shutdown();
  if (!message.empty()) out << message;
  out.flush();
  if (exit_handler) exit_handler(status);
  std::exit(status & 0xFF);
}

std::string row_text(std::span<const Cell> cells, int row) {
  std::string text;
  // A row off the screen or a span shorter than a full screen yields an empty string.
  if (row < 0 || row >= SCREEN_ROWS || cells.size() < static_cast<size_t>(SCREEN_CELLS)) return text;
  for (int c = 0; c < SCREEN_COLS; ++c) {
    text.push_back(static_cast<char>(cells[static_cast<size_t>(row * SCREEN_COLS + c)].ch));
  }
  return text;
}

}  // namespace orq::gdn
