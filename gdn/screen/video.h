// The BIOS-style video calls on screen memory: cursor position and shape,
// character output at the cursor, filling, scrolling and direct cell copies.
// Rows and columns are 0-based; writes never reach outside screen memory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gdn/screen/screen.h"

namespace orq::gdn {

// Paragraph of the screen buffer the PC would use: 0xB000 in modes 7 and
// above, 0xB800 otherwise.
uint16_t screen_segment(const Screen& screen);

// Kind 0 hides the cursor, 1 underline, 2 and 3 block; others change nothing.
void cursor_set_kind(Screen& screen, int kind);
// A null record ends the program with internal error 3409 / 3410.
void cursor_save(Screen& screen, CursorState* state);
void cursor_restore(Screen& screen, const CursorState* state);

void set_cursor_position(Screen& screen, int row, int col);

// `count` copies of the character with the attribute from the cursor on (in
// screen memory order), then the cursor moves to column (col + count) mod 80
// of the same row.
void put_char_run(Screen& screen, int count, uint8_t ch, uint8_t attr);
// The text up to its end or first NUL, one character at a time at the
// cursor; after each the column becomes (column + 1) mod 80, same row.
void put_text(Screen& screen, std::string_view text, uint8_t attr);
// Every cell gets the character and attribute.
void screen_fill(Screen& screen, uint8_t attr, uint8_t ch);

// BIOS scroll of the rectangle (top, left)-(bottom, right) by `lines`; the
// lines that come in are blanks in `attr`. 0 lines (or at least the height)
// blanks the whole rectangle.
void scroll_up(Screen& screen, int top, int left, int bottom, int right, int lines, uint8_t attr);
void scroll_down(Screen& screen, int top, int left, int bottom, int right, int lines, uint8_t attr);

// Direct copies between memory and screen memory at (row, col), in screen
// memory order; cells that would fall outside screen memory are skipped.
void copy_to_screen(Screen& screen, int row, int col, std::span<const Cell> cells);
void copy_from_screen(const Screen& screen, int row, int col, std::span<Cell> cells);

}  // namespace orq::gdn
