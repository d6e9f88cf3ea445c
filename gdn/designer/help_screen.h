// The help page that F1 shows in idle mode and in the field sequencing
// dialog: "DEFINING A TEMPLATE" in a double-framed window over the right
// three quarters of the screen, action names marked in their own colour, a
// rule above the footer. It waits for Space or Esc and then puts back every
// cell it covered and the cursor.
#pragma once

#include <cstdint>

#include "gdn/screen/colour_table.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

// The page's colours, all derived from help_line.
struct HelpColours {
  uint8_t frame = 0;   // help_line's background with bright red: the window's own attribute
  uint8_t rule = 0;    // the frame colour without intensity (red)
  uint8_t text = 0;    // help_line
  uint8_t mark = 0;    // the highlighted form of help_line
  uint8_t footer = 0;  // help_line with foreground and background swapped
};
HelpColours help_colours(const ColourTable& table);

// Shows the page, waits for Space or Esc (any other key sounds the alert
// signal; the status-line clock stands still meanwhile) and restores the
// screen and the cursor.
void help_screen(Screen& screen);

}  // namespace orq::gdn
