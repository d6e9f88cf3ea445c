// The internal error box, drawn with the BIOS character service.
#include "gdn/screen/internal_error.h"

#include <cstdio>

#include "gdn/screen/messages.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Shows an internal error number in a fixed box, waits for the space key and ends the program with
// that number. internal_error draws frame and blank interior first, then writes heading, text and
// key prompt over them. The helpers place the cursor before each run or text, because the video
// calls take no position.
constexpr const char* ERROR_TEXT[8] = {
    "An internal program error has been", "discovered.  The error  should not",
    "affect the integrity of your data,", "so  ORQ   will  continue  to  run.",
    "Please  write down this number and", "report the  circumstances by which",
    "you got this error  to the Calbrix", "Technical Support department.     ",
};

constexpr int BOX_LEFT = 19;
constexpr int BOX_RIGHT = 56;
constexpr int BOX_INNER = BOX_RIGHT - BOX_LEFT - 1;  // 36 columns
// The text lines are 34 characters long; starting at column 21 they end at 54, one blank inside
// each border.
constexpr int TEXT_WIDTH = 34;

void run_at(Screen& screen, int row, int col, int count, uint8_t ch, uint8_t attr) {
  set_cursor_position(screen, row, col);
  put_char_run(screen, count, ch, attr);
}

void text_at(Screen& screen, int row, int col, const char* text, uint8_t attr) {
  set_cursor_position(screen, row, col);
  put_text(screen, text, attr);
}

void draw_box(Screen& screen, uint8_t attr) {
  run_at(screen, 3, BOX_LEFT, 1, 219, attr);
  run_at(screen, 3, BOX_LEFT + 1, BOX_INNER, 223, attr);
  run_at(screen, 3, BOX_RIGHT, 1, 219, attr);
  // Filling the interior with blanks also erases whatever the screen showed there.
  for (int row = 4; row <= 15; ++row) {
    run_at(screen, row, BOX_LEFT, 1, 219, attr);
    run_at(screen, row, BOX_LEFT + 1, BOX_INNER, ' ', attr);
    run_at(screen, row, BOX_RIGHT, 1, 219, attr);
  }
  run_at(screen, 16, BOX_LEFT, 1, 219, attr);
  run_at(screen, 16, BOX_LEFT + 1, BOX_INNER, 220, attr);
  run_at(screen, 16, BOX_RIGHT, 1, 219, attr);
}

}  // namespace

void internal_error(Screen& screen, int number) {
  screen.clock_suppressed = true;
  screen.input_closed_status = number;
  cursor_set_kind(screen, 0);
  const uint8_t frame = screen.colours.message_frame;
  const uint8_t text = screen.colours.message_text;
  draw_box(screen, frame);

  char heading[32];
  const int length = std::snprintf(heading, sizeof heading, "Error #%d", number);
  // Centres the heading by its printed length: Error #3500 has 11 characters, so it starts at 19 +
  // 23 / 2 = 30.
  text_at(screen, 4, BOX_LEFT + (TEXT_WIDTH - length) / 2, heading, frame);
  for (int i = 0; i < 8; ++i) text_at(screen, 6 + i, 21, ERROR_TEXT[i], frame);

  // The prompt gets 26 columns, starting at 24; the half blocks stand on either side of it, at
  // columns 23 and 50.
  const int c = BOX_LEFT + (TEXT_WIDTH - 26) / 2;
  run_at(screen, 15, c, 1, 221, text);
  text_at(screen, 15, c + 1, PRESS_SPACE_TEXT, text);
  run_at(screen, 15, c + 27, 1, 222, text);

  beep_alert(screen);
  wait_space(screen);
  one_moment(screen);
  screen.end_program(number);
}

}  // namespace orq::gdn
