// Message boxes, notices and the cancel warning.
#include "gdn/screen/messages.h"

#include <algorithm>

#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Shows boxes that wait for an answer, and one notice that does not wait. message_box and
// confirm_cancel follow the same order: save and change the cursor, pop up the window, add their
// own text over it, wait for a key, then take the window down and restore the cursor. The text
// must come after pop_up, which works out the window's size and draws its blank interior.
void put(Screen& screen, int row, int col, const std::string& text, uint8_t attr) {
  screen_put(screen, row, col, text, false, attr);
}

}  // namespace

PopupWindow message_window(Screen& screen, std::vector<std::string> message, int row) {
  PopupWindow w;
  w.row = row;
  w.frame_style = 1;
  w.attr_normal = &screen.colours.message_frame;
  w.lines = std::move(message);
  // The last empty line makes room for the space bar prompt, the other keeps a blank row above it.
  w.lines.emplace_back();
  w.lines.emplace_back();
  return w;
}

void message_box(Screen& screen, PopupWindow& w) {
  CursorState cursor;
  cursor_save(screen, &cursor);
  cursor_set_kind(screen, 0);
  size_t longest = 0;
  for (const std::string& line : w.lines) longest = std::max(longest, line.size());
  // The window is 4 columns wider than its longest line, so this is (80 - width) / 2: 56
  // characters give column 10. A line over 76 fails the size check in pop_up.
  w.col = (76 - static_cast<int>(longest)) / 2;
  pop_up(screen, w);
  press_space_bar(screen, w);
  wait_space(screen);
  pop_down(screen, w, true);
  cursor_restore(screen, &cursor);
}

uint16_t wait_space(Screen& screen) {
  for (;;) {
    const uint16_t key = key_wait(screen);
    // The whole key code is compared, so a blank that comes without the space key's scan code is
    // refused.
    if (key == BIOS_KEY_SPACE || key == BIOS_KEY_ESC) return key;
    beep_alert(screen);
  }
}

void press_space_bar(Screen& screen, const PopupWindow& w) {
  const int r = w.row + w.height - 2;
  const ColourTable& t = screen.colours;
  put(screen, r, w.col + 1, "\xDE", t.message_frame);
  put(screen, r, w.col + 2, std::string(static_cast<size_t>(std::max(w.width - 4, 0)), ' '), t.message_text);
  put(screen, r, w.col + w.width - 2, "\xDD", t.message_frame);
  // Half of the prompt's 26 characters is 13; at column 10 and width 60 it starts at 27.
  put(screen, r, w.col + w.width / 2 - 13, PRESS_SPACE_TEXT, t.message_text);
}

void one_moment(Screen& screen) {
  const ColourTable& t = screen.colours;
  const std::string bar(36, '\xB2');
  const std::string side = "\xB2" + std::string(34, ' ') + "\xB2";
  put(screen, 3, 22, bar, t.message_text);
  for (int row = 4; row <= 6; ++row) put(screen, row, 22, side, t.message_text);
  // Drawn after the side rows, which would otherwise blank it.
  put(screen, 5, 29, ONE_MOMENT_TEXT, notice_attribute(t));
  put(screen, 7, 22, bar, t.message_text);
}

bool confirm_cancel(Screen& screen) {
  CursorState cursor;
  cursor_save(screen, &cursor);
  cursor_set_kind(screen, 0);
  const uint8_t a = notice_attribute(screen.colours);

  PopupWindow w;
  w.row = 10;
  w.col = 4;
  w.frame_style = 2;
  w.attr_normal = &screen.colours.message_frame;
  // The 70 blanks set the width: 74 columns from 4 to 77, with interior rows 11 to 14.
  w.lines = {"", "", std::string(70, ' '), ""};
  pop_up(screen, w);
  for (int row = 11; row <= 14; ++row) put(screen, row, 5, std::string(72, ' '), a);
  put(screen, 12, 7, "Warning:  you have asked to cancel the changes which you just made.", a);
  put(screen, 13, 7, "Did you really intend to do this?  Press 'Y' for YES or 'N' for NO.", a);

  bool answer = false;
  for (;;) {
    uint8_t ascii = 0;
    const uint16_t key = key_wait(screen, &ascii);
    if (ascii == 'Y' || ascii == 'y' || key == BIOS_KEY_ESC) {
      answer = true;
      break;
    }
    if (ascii == 'N' || ascii == 'n') break;
    beep_badkey(screen);
  }
  pop_down(screen, w, true);
  cursor_restore(screen, &cursor);
  return answer;
}

}  // namespace orq::gdn
