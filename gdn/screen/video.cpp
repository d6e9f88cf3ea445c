// BIOS-style video calls on the emulated screen memory.
#include "gdn/screen/video.h"

#include <algorithm>

#include "gdn/screen/internal_error.h"

namespace orq::gdn {
namespace {

bool monochrome(const Screen& screen) { return (screen.video_mode & 7) == 7; }

// Writes one cell at a linear screen memory index, ignoring indexes outside.
void poke(Screen& screen, long index, Cell c) {
  // Callers may pass positions partly off the screen; this check keeps their writes inside the
  // cell array, which set_cell_at does not check itself.
  if (index < 0 || index >= SCREEN_CELLS) return;
  screen.set_cell_at(static_cast<int>(index), c);
}

long linear(int row, int col) { return static_cast<long>(row) * SCREEN_COLS + col; }

struct Rect {
  int top, left, bottom, right;
};

// The rectangle clipped to the screen; false when nothing of it remains.
bool clip(Rect* r) {
  // Clipping comes before the scroll routines work out their height, so they count visible rows
  // only. Screen::cell has no bounds check, so copy_row relies on it too.
  r->top = std::max(r->top, 0);
  r->left = std::max(r->left, 0);
  r->bottom = std::min(r->bottom, SCREEN_ROWS - 1);
  r->right = std::min(r->right, SCREEN_COLS - 1);
  return r->top <= r->bottom && r->left <= r->right;
}

void copy_row(Screen& screen, int from_row, int to_row, const Rect& r) {
  for (int c = r.left; c <= r.right; ++c) poke(screen, linear(to_row, c), screen.cell(from_row, c));
}

void blank_row(Screen& screen, int row, const Rect& r, uint8_t attr) {
  for (int c = r.left; c <= r.right; ++c) poke(screen, linear(row, c), Cell{' ', attr});
}

}  // namespace

uint16_t screen_segment(const Screen& screen) { return screen.video_mode >= 7 ? 0xB000 : 0xB800; }

void cursor_set_kind(Screen& screen, int kind) {
  switch (kind) {
    case 0:
      // The start scan line (16) lies below the end line (0), so no cursor shows; the menu uses
      // this kind while it runs.
      screen.set_cursor_shape(0x1000);
      return;
    case 1:
      screen.set_cursor_shape(monochrome(screen) ? 0x0B0C : 0x0607);
      return;
    case 2:
    case 3:
      screen.set_cursor_shape(monochrome(screen) ? 0x000D : 0x0007);
      return;
    default:
      return;
  }
}

void cursor_save(Screen& screen, CursorState* state) {
  if (state == nullptr) internal_error(screen, ERROR_CURSOR_SAVE);
  state->row = static_cast<uint8_t>(screen.cursor_row());
  state->col = static_cast<uint8_t>(screen.cursor_col());
  state->shape = screen.cursor_shape();
}

void cursor_restore(Screen& screen, const CursorState* state) {
  if (state == nullptr) internal_error(screen, ERROR_CURSOR_RESTORE);
  screen.set_cursor(state->row, state->col);
  screen.set_cursor_shape(state->shape);
}

void set_cursor_position(Screen& screen, int row, int col) {
  // Only the low byte is kept, so row -1 becomes 255, where put_text draws nothing.
  screen.set_cursor(row & 0xFF, col & 0xFF);
}

void put_char_run(Screen& screen, int count, uint8_t ch, uint8_t attr) {
  if (count <= 0) return;
  const int row = screen.cursor_row();
  const int col = screen.cursor_col();
  const long start = linear(row, col);
  // The run flows on into the following rows and is cut at the end of screen memory: 10 characters
  // from row 24, column 75 fill only the 5 cells from index 1995 to 1999.
  const long end = std::min<long>(start + count, SCREEN_CELLS);
  for (long i = std::max<long>(start, 0); i < end; ++i) poke(screen, i, Cell{ch, attr});
  // The cursor stays on its row even when the run crossed into the next; only the column wraps.
  screen.set_cursor(row, (col + count) % SCREEN_COLS);
}

void put_text(Screen& screen, std::string_view text, uint8_t attr) {
  const int row = screen.cursor_row();
  int col = screen.cursor_col();
  for (char ch : text) {
    if (ch == '\0') break;
    if (row < SCREEN_ROWS && col < SCREEN_COLS) {
      poke(screen, linear(row, col), Cell{static_cast<uint8_t>(ch), attr});
    }
    // Past column 79 the text continues at column 0 of the same row, overwriting what is there,
    // unlike put_char_run, which moves on to the next row.
    col = (col + 1) % SCREEN_COLS;
  }
  screen.set_cursor(row, col);
}

void screen_fill(Screen& screen, uint8_t attr, uint8_t ch) {
  for (int i = 0; i < SCREEN_CELLS; ++i) screen.set_cell_at(i, Cell{ch, attr});
}

void scroll_up(Screen& screen, int top, int left, int bottom, int right, int lines, uint8_t attr) {
  Rect r{top, left, bottom, right};
  if (!clip(&r)) return;
  const int height = r.bottom - r.top + 1;
  // A count of zero or less, or one as large as the rectangle, blanks the whole rectangle.
  if (lines <= 0 || lines >= height) lines = height;
  // Going from the top down reads each source row before it is overwritten. With rows 5 to 9 and 2
  // lines, rows 7 to 9 move to 5 to 7, and rows 8 and 9 are blanked.
  for (int row = r.top; row + lines <= r.bottom; ++row) copy_row(screen, row + lines, row, r);
  for (int row = r.bottom - lines + 1; row <= r.bottom; ++row) blank_row(screen, row, r, attr);
}

void scroll_down(Screen& screen, int top, int left, int bottom, int right, int lines, uint8_t attr) {
  Rect r{top, left, bottom, right};
  if (!clip(&r)) return;
  const int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // The order is reversed here, bottom row first, because the rows move down and a source row
  // would otherwise be overwritten before it is copied.
  for (int row = r.bottom; row - lines >= r.top; --row) copy_row(screen, row - lines, row, r);
  for (int row = r.top; row < r.top + lines; ++row) blank_row(screen, row, r, attr);
}

void copy_to_screen(Screen& screen, int row, int col, std::span<const Cell> cells) {
  // The cells are one linear run, not a rectangle: a span longer than the rest of the row
  // continues at the start of the next.
  const long start = linear(row, col);
  for (size_t i = 0; i < cells.size(); ++i) poke(screen, start + static_cast<long>(i), cells[i]);
}

void copy_from_screen(const Screen& screen, int row, int col, std::span<Cell> cells) {
  const long start = linear(row, col);
  for (size_t i = 0; i < cells.size(); ++i) {
    const long at = start + static_cast<long>(i);
    // Entries that fall outside screen memory keep the value the caller's span already held.
    if (at >= 0 && at < SCREEN_CELLS) cells[i] = screen.cell_at(static_cast<int>(at));
  }
}

}  // namespace orq::gdn
