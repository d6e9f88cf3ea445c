// Tests of the PC attribute to terminal colour mapping.
#include "gdn/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace orq::gdn {
namespace {

// Checks the attribute mapping without a terminal: the colour table, chosen attributes at each
// depth, then a sweep showing that pair numbers stay in range and distinct per colour combination,
// both as computed and after fitting to a terminal's pair count.
TEST(TerminalColours, PcColoursToCursesColours) {
  // PC order: black blue green cyan red magenta brown grey.
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(curses_colour(pc), expected[pc]) << pc;
}

TEST(TerminalColours, AttributesByDepth) {
  struct Case {
    uint8_t attr;
    ColourDepth depth;
    int fg, bg;
    bool bold, reverse, underline;
  };
  const Case cases[] = {
      {0x1F, ColourDepth::sixteen, 15, 4, false, false, false},  // bright white on blue
      {0x4E, ColourDepth::sixteen, 11, 1, false, false, false},  // yellow on red
      {0x9E, ColourDepth::sixteen, 11, 4, false, false, false},  // blink dropped
      {0x1F, ColourDepth::eight, 7, 4, true, false, false},      // intensity as bold
      {0x30, ColourDepth::eight, 0, 6, false, false, false},
      {0x70, ColourDepth::monochrome, 7, 0, false, true, false},
      {0x0F, ColourDepth::monochrome, 7, 0, true, false, false},
      {0x01, ColourDepth::monochrome, 7, 0, false, false, true},
      {0x07, ColourDepth::monochrome, 7, 0, false, false, false},
  };
  for (const Case& c : cases) {
    const TerminalStyle s = style_for_attribute(c.attr, c.depth);
    // Monochrome styles keep the default colours, so the 7 and 0 in those rows are not compared.
    if (c.depth != ColourDepth::monochrome) {
      // The cast makes a failure print the attribute as a number; a uint8_t would stream as a
      // character.
      EXPECT_EQ(s.foreground, c.fg) << int(c.attr);
      EXPECT_EQ(s.background, c.bg) << int(c.attr);
    }
    EXPECT_EQ(s.bold, c.bold) << int(c.attr);
    EXPECT_EQ(s.reverse, c.reverse) << int(c.attr);
    EXPECT_EQ(s.underline, c.underline) << int(c.attr);
  }
}

TEST(TerminalColours, PairsAreDistinctAndInRange) {
  for (ColourDepth depth : {ColourDepth::eight, ColourDepth::sixteen}) {
    std::set<int> pairs;
    std::set<std::pair<int, int>> colours;
    // Bit 7 is blink, which the mapping ignores, so 0 to 127 reaches every style.
    for (int a = 0; a < 128; ++a) {
      const TerminalStyle s = style_for_attribute(static_cast<uint8_t>(a), depth);
      EXPECT_GE(s.pair, 1);
      EXPECT_LE(s.pair, pairs_needed(depth));
      pairs.insert(s.pair);
      colours.insert({s.foreground, s.background});
    }
    // One pair per colour combination, and every pair in use.
    EXPECT_EQ(pairs.size(), colours.size());
    // At depth eight 0x07 and 0x0F share pair 8, as intensity goes to bold, so 128 attributes give
    // 64 pairs; at sixteen they give 128.
    EXPECT_EQ(static_cast<int>(pairs.size()), pairs_needed(depth));
  }
}

// An available count equal to the pairs needed forces the renumbering; a larger one, even 65 for
// 64, must leave the numbers alone.
TEST(TerminalColours, FittedPairsStayInsideWhatTheTerminalOffers) {
  const struct {
    ColourDepth depth;
    int available;
    int grey_on_black;  // pair of attribute 0x07
  } cases[] = {
      {ColourDepth::eight, 64, 0},  // xterm, screen, the Linux console
      {ColourDepth::eight, 65, 8},
      {ColourDepth::sixteen, 128, 0},
      {ColourDepth::sixteen, 65536, 8},
  };
  for (const auto& c : cases) {
    std::set<int> pairs;
    std::set<std::pair<int, int>> colours;
    for (int a = 0; a < 128; ++a) {
      const TerminalStyle s = style_for_attribute(static_cast<uint8_t>(a), c.depth);
      const int pair = fitted_pair(s.pair, c.depth, c.available);
      EXPECT_GE(pair, 0) << a;
      // With 64 available the highest usable number is 63, so 0x77 cannot keep pair 64.
      EXPECT_LT(pair, c.available) << a;
      pairs.insert(pair);
      colours.insert({s.foreground, s.background});
    }
    // Fails if two combinations merge, as when 0x77 took number 8 while 0x07 still held it.
    EXPECT_EQ(pairs.size(), colours.size()) << c.available;
    EXPECT_EQ(fitted_pair(style_for_attribute(0x07, c.depth).pair, c.depth, c.available), c.grey_on_black)
        << c.available;
  }
}

}  // namespace
}  // namespace orq::gdn
