// PC attributes to terminal colours.
#include "gdn/terminal/terminal_colours.h"

namespace orq::gdn {

// Packs an attribute's colour bits into a pair number counted from 1, then moves two of those
// numbers when the terminal is one pair short. The colour table swaps bits 0 and 2 (blue and red),
// and its mask keeps any index inside the eight entries.
int curses_colour(int pc_colour) {
  constexpr int MAP[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return MAP[pc_colour & 7];
}

int pairs_needed(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::sixteen: return 128;
    case ColourDepth::eight: return 64;
    case ColourDepth::monochrome: return 0;
  }
  return 0;
}

int fitted_pair(int pair, ColourDepth depth, int available) {
  const int needed = pairs_needed(depth);
  if (depth == ColourDepth::monochrome || available > needed) return pair;
  const int grey_on_black = style_for_attribute(0x07, depth).pair;
  if (pair == grey_on_black) return 0;
  // At depth eight with 64 pairs, 0x07 moves from 8 to 0 and 0x77 from 64 to 8, so no two
  // combinations share a number.
  if (pair == needed) return grey_on_black;
  return pair;
}

TerminalStyle style_for_attribute(uint8_t attr, ColourDepth depth) {
  TerminalStyle s;
  const int fg = attr & 0x07;
  const int bg = (attr >> 4) & 0x07;
  const bool bright = (attr & 0x08) != 0;
  switch (depth) {
    case ColourDepth::sixteen:
      s.foreground = curses_colour(fg) + (bright ? 8 : 0);
      s.background = curses_colour(bg);
      // Built from PC numbers, not curses ones: 0x1F gives 1 + 15 + 16 = 32.
      s.pair = 1 + (fg + (bright ? 8 : 0)) + 16 * bg;
      return s;
    case ColourDepth::eight:
      s.foreground = curses_colour(fg);
      s.background = curses_colour(bg);
      s.bold = bright;
      s.pair = 1 + fg + 8 * bg;
      return s;
    case ColourDepth::monochrome:
      s.bold = bright;
      s.reverse = bg == 7 && fg != 7;
      s.underline = fg == 1 && bg == 0;
      return s;
  }
  return s;
}

}  // namespace orq::gdn
