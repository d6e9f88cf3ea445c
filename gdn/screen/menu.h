// The menu engine: runs a PopupWindow whose lines are selectable, with the
// arrow keys, Home, End, hot letters, Enter and Esc, optional help texts on
// rows 23 and 24, values at the right and disabled lines.
#pragma once

#include <cstdint>

#include "gdn/screen/popup_window.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

struct MenuBounds {
  uint16_t mask = 0xFFFF;  // enabled lines
  int first = 0;           // lowest enabled line below item_count, or -1
  int last = 0;            // highest enabled line below item_count, or -1
};

MenuBounds menu_bounds(const PopupWindow& window);

// Runs the menu until an action closes it or (with esc_closes) Esc is
// pressed. Returns 1 when Esc was pressed during the run, else 0.
int menu_run(Screen& screen, PopupWindow& window, bool esc_closes);

// Runs the action of `line` (drawn at `row`) and redraws what it changed;
// returns true when the menu is to close.
bool menu_select(Screen& screen, PopupWindow& window, int line, int row, uint16_t mask);

// Blanks rows 23 and 24 in help_line and centres the line's help texts.
void show_help(Screen& screen, const PopupWindow& window, int line);

}  // namespace orq::gdn
