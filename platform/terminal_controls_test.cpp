// Terminal controls from the terminfo database: the entries that every
// Debian system carries (ncurses-base), padding taken out, and nothing at
// all for a type without an entry or a terminal that cannot move its cursor.
#include "platform/terminal_controls.h"

#include <gtest/gtest.h>

namespace orq::platform {
namespace {

struct TypeCase {
  const char* type;
  std::string clear;
  bool can_place;
  std::string up_two;     // move_up by 2
  std::string right_ten;  // move_right by 10
};

TEST(TerminalControls, LookedUpByTerminalType) {
  const TypeCase cases[] = {
      {"xterm", "\033[H\033[2J", true, "\033[2A", "\033[10C"},
      // vt100's clear asks for 50 ms of padding ("$<50>"), which is dropped.
      {"vt100", "\033[H\033[J", true, "\033[2A", "\033[10C"},
      {"dumb", "", false, "", ""},
      {"no-such-terminal-type", "", false, "", ""},
      {"", "", false, "", ""},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    const TerminalControls controls = load_terminal_controls(c.type);
    EXPECT_EQ(controls.clear, c.clear);
    EXPECT_EQ(can_place_text(controls), c.can_place);
    EXPECT_EQ(move_up(controls, 2), c.up_two);
    EXPECT_EQ(move_right(controls, 10), c.right_ten);
    EXPECT_EQ(controls.clear.find("$<"), std::string::npos);
  }
}

TEST(TerminalControls, OneStepMovesStandInForCountedOnes) {
  TerminalControls controls;
  controls.up_one = "^";
  controls.right_one = ">";
  EXPECT_EQ(move_up(controls, 3), "^^^");
  EXPECT_EQ(move_right(controls, 2), ">>");
  EXPECT_EQ(move_up(controls, 0), "");
  EXPECT_FALSE(can_place_text(controls));  // no save, restore or line start
  controls.save = "s";
  controls.restore = "r";
  controls.line_start = "\r";
  EXPECT_TRUE(can_place_text(controls));
}

}  // namespace
}  // namespace orq::platform
