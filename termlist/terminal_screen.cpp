// Screen clear and percentage digits on the controlling terminal.
#include "termlist/terminal_screen.h"

namespace orq::termlist {

void TerminalScreen::send(const std::string& bytes) {
  if (!tty_ || bytes.empty()) return;
  // What has been printed must reach the terminal before the cursor moves.
  console_.flush();
  (void)platform::write_exactly(*tty_, bytes.data(), bytes.size());
}

void TerminalScreen::clear() { send(controls_.clear); }

void TerminalScreen::mark() {
  mark_line_ = console_.lines();
  mark_column_ = console_.column();
  last_shown_ = -1;
}

void TerminalScreen::show(uint32_t percent) {
  if (!tty_ || !platform::can_place_text(controls_) ||
      static_cast<int64_t>(percent) == last_shown_) {
    return;
  }
  last_shown_ = percent;
  std::string digits = std::to_string(percent);
  // The units digit sits in the third blank; digits that would fall left of
  // the first column are not drawn.
  const int64_t units = static_cast<int64_t>(mark_column_) + 2;
  int64_t first = units - static_cast<int64_t>(digits.size()) + 1;
  if (first < 0) {
    digits.erase(0, static_cast<size_t>(-first));
    first = 0;
  }
  std::string seq = controls_.save;
  seq += platform::move_up(controls_, console_.lines() - mark_line_);
  seq += controls_.line_start;
  seq += platform::move_right(controls_, static_cast<uint32_t>(first));
  seq += digits;
  seq += controls_.restore;
  send(seq);
}

}  // namespace orq::termlist
