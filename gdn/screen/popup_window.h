// PopupWindow: the descriptor of every box the designer shows, and the
// window layer that sizes it from its contents, saves the cells beneath,
// draws frame, title, lines, values, separators and hot letters, and puts
// the saved cells back when it closes. Windows close in reverse order of
// opening; each descriptor owns its saved cells.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gdn/screen/screen.h"

namespace orq::gdn {

struct PopupWindow {
  int row = 0;     // top frame row
  int col = 0;     // left frame column
  int height = 0;  // computed by pop_up: rows including both frame rows
  int width = 0;   // computed by pop_up: columns including both frame columns
  std::string title;  // on the top frame row after the corner; may be empty
  uint8_t frame_style = 0;  // 0 double, 2 single sides with double top/bottom, other solid
  std::vector<std::string> lines;  // code page 437 texts; "" is an empty line
  std::vector<std::string> help1;  // per line, centred on row 23 by menus
  std::vector<std::string> help2;  // per line, centred on row 24
  std::vector<Cell> save_area;     // cells under the open window; empty while closed
  bool help_on = false;
  const uint8_t* attr_normal = nullptr;  // frame, title and lines
  const uint8_t* attr_selected = nullptr;
  const uint8_t* attr_hot = nullptr;
  int current_line = 0;
  // Menu action of a line: nonzero keeps the menu open; may set bits of the
  // refresh mask and change current_line.
  std::function<int(int line, uint16_t* refresh)> on_select;
  std::function<std::string(int line)> value_of;
  std::function<uint16_t()> enabled_mask;  // bit i set = line i selectable
  int value_width = 0;      // 0 = no value column
  std::string hot_letters;  // one per selectable line, in line order
  int item_count = 0;       // selectable lines
  std::string separators;   // ascending digits: a separator row after line d
};

// Attribute of a frame drawn for attribute a: bright white on light grey
// backgrounds with a blue-bit foreground, otherwise a with intensity toggled.
uint8_t frame_attribute(uint8_t a);
// Screen row of line i: row + 1 + i + separators before it.
int line_row(const PopupWindow& window, int line);
// Whether line i is selectable under mask (lines from 16 on always are).
bool line_enabled(uint16_t mask, int line);

// Sizes, checks the fit (a window that does not fit prints "pop_up: Window
// will not fit on screen\n" and ends the program with status 0), saves the
// cells beneath and draws the window.
void pop_up(Screen& screen, PopupWindow& window);
// Puts the saved cells back when restore is set and releases them; a window
// that holds no saved cells is internal error 3301.
void pop_down(Screen& screen, PopupWindow& window, bool restore);
// Copies the rectangle, row after row, into *destination (resized to fit); a
// null destination prints "win_save: Invalid save area\n" and ends the
// program with status 0.
void win_save(Screen& screen, int row, int col, int width, int height, std::vector<Cell>* destination);
// The text straight into screen memory at (row, col) in one attribute,
// framed by "[" and "]" when bracketed.
void screen_put(Screen& screen, int row, int col, std::string_view text, bool bracketed, uint8_t attr);
// Frame of the style, interior filled with blanks.
void draw_frame(Screen& screen, int row, int col, int width, int height, uint8_t attr, uint8_t style);
// The first occurrence of `letter` in `text` at (row, col + its position);
// "!" and letters that do not occur draw nothing.
void draw_hot_letter(Screen& screen, int row, int col, char letter, std::string_view text, uint8_t attr);
// The hot letters of every selectable line below item_count enabled in mask.
void draw_hot_letters(Screen& screen, const PopupWindow& window, uint8_t attr, uint16_t mask);
// vw blanks, then the value of line i (shortened to vw - 4 characters and
// "..." when longer than vw).
void draw_value(Screen& screen, int line, const std::function<std::string(int)>& value_of, int row, int col,
                int value_width, uint8_t attr);
// Draws (or redraws) every line with its value, the separator rows and the
// hot letters.
void draw_lines(Screen& screen, const PopupWindow& window);

// The attribute a descriptor's pointer names (0x07 when it names none).
inline uint8_t attribute_of(const uint8_t* role) { return role == nullptr ? 0x07 : *role; }

}  // namespace orq::gdn
