// How a PC text attribute is shown on a terminal: curses colour numbers for
// foreground and background, and the video attributes that stand in for
// intensity (on 8-colour terminals) or for colours (on monochrome ones).
// Blink is dropped.
#pragma once

#include <cstdint>

namespace orq::gdn {

enum class ColourDepth {
  monochrome,  // no colours: reverse, bold and underline only
  eight,       // 8 colours: intensity shows as bold
  sixteen,     // 16 colours: intensity is the bright colour
};

struct TerminalStyle {
  int foreground = 7;  // curses colour number
  int background = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  int pair = 0;  // colour pair number (0 on monochrome)
};

// Curses colour number of PC colour 0-7 (PC: blue 1, red 4; curses: red 1, blue 4).
int curses_colour(int pc_colour);
TerminalStyle style_for_attribute(uint8_t attr, ColourDepth depth);
// Number of colour pairs the depth uses (pairs 1..n).
int pairs_needed(ColourDepth depth);
// The pair number a style's pair is drawn with on a terminal that offers
// `available` pairs (0 .. available - 1). When pair n does not fit (8-colour
// terminals have 64 pairs for 64 combinations), grey on black, the PC's
// default attribute, is drawn with pair 0 (which the back end sets to those
// colours) and pair n takes grey on black's number.
int fitted_pair(int pair, ColourDepth depth, int available);

}  // namespace orq::gdn
