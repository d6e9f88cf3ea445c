// TerminalScreen: the exact bytes sent to the terminal for the clear and the
// percentage digits (with xterm's controls unless a case says otherwise), that
// a terminal without the controls gets nothing, and that none of it reaches
// the standard output.
#include "termlist/terminal_screen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "termlist/messages.h"
#include "testing/memory_file.h"

namespace orq::termlist {
namespace {

struct Screen {
  explicit Screen(platform::TerminalControls controls = platform::load_terminal_controls("xterm")) {
    auto file = std::make_unique<testing::MemoryFile>();
    tty = file.get();
    screen = std::make_unique<TerminalScreen>(std::move(file), std::move(controls), console);
  }
  std::string sent() const { return std::string(tty->data().begin(), tty->data().end()); }

  std::ostringstream out;
  Console console{out};
  testing::MemoryFile* tty = nullptr;
  std::unique_ptr<TerminalScreen> screen;
};

// Column of the first of the three blanks printed after `text` on a new line.
uint32_t blanks_column(std::string_view text) {
  return 8 + static_cast<uint32_t>(text.size()) - 1;  // text starts with one tab
}

TEST(TerminalScreen, ClearGoesOnlyToTheTerminal) {
  Screen s;
  s.screen->clear();
  EXPECT_EQ(s.sent(), "\033[H\033[2J");
  EXPECT_EQ(s.out.str(), "");
}

struct DigitsCase {
  uint32_t percent;
  uint32_t first_column;  // where the first digit goes
};

TEST(TerminalScreen, DigitsFillTheBlanksFromTheRight) {
  const uint32_t blanks = blanks_column(SORTING_TEXT);
  const DigitsCase cases[] = {{7, blanks + 2}, {45, blanks + 1}, {100, blanks}};
  for (const DigitsCase& c : cases) {
    Screen s;
    s.console.print("\n");
    s.console.print(SORTING_TEXT);
    s.screen->mark();
    s.console.print(SORTING_TAIL);
    s.screen->show(c.percent);
    EXPECT_EQ(s.sent(), "\0337\033[2A\r\033[" + std::to_string(c.first_column) + "C" +
                            std::to_string(c.percent) + "\0338")
        << c.percent;
    EXPECT_EQ(s.out.str(), "\n" + std::string(SORTING_TEXT) + std::string(SORTING_TAIL));
  }
}

TEST(TerminalScreen, SavingDisplayIsOneLineUp) {
  Screen s;
  s.console.print(SAVING_TEXT);
  s.screen->mark();
  s.console.print(SAVING_TAIL);
  s.screen->show(100);
  EXPECT_EQ(s.sent(),
            "\0337\033[1A\r\033[" + std::to_string(blanks_column(SAVING_TEXT)) + "C100\0338");
}

TEST(TerminalScreen, SameLineNeedsNoUpwardMoveAndColumnZeroNoRightMove) {
  Screen s;
  s.screen->mark();  // column 0: the units digit goes into column 2
  s.screen->show(100);
  EXPECT_EQ(s.sent(), "\0337\r100\0338");
}

TEST(TerminalScreen, AnUnchangedPercentageIsNotSentAgain) {
  Screen s;
  s.screen->mark();
  s.screen->show(5);
  const size_t after_first = s.tty->data().size();
  s.screen->show(5);
  EXPECT_EQ(s.tty->data().size(), after_first);
  s.screen->mark();  // a new display shows its first value even when equal
  s.screen->show(5);
  EXPECT_GT(s.tty->data().size(), after_first);
}

TEST(TerminalScreen, ATerminalWithoutTheControlsGetsNothing) {
  for (const char* type : {"dumb", "no-such-terminal-type"}) {
    SCOPED_TRACE(type);
    Screen s(platform::load_terminal_controls(type));
    s.screen->clear();
    s.console.print(SORTING_TEXT);
    s.screen->mark();
    s.console.print(SORTING_TAIL);
    s.screen->show(100);
    EXPECT_EQ(s.sent(), "");
    EXPECT_EQ(s.out.str(), std::string(SORTING_TEXT) + std::string(SORTING_TAIL));
  }
}

// Controls of a terminal that moves one step at a time: the moves are
// repeated, and a terminal that cannot clear still gets its digits.
TEST(TerminalScreen, OneStepMovesAreRepeated) {
  platform::TerminalControls controls;
  controls.save = "<s>";
  controls.restore = "<r>";
  controls.line_start = "\r";
  controls.up_one = "<u>";
  controls.right_one = "<c>";
  Screen s(controls);
  s.screen->clear();
  s.console.print("\n\n");
  s.screen->mark();  // column 0: the units digit goes into column 2
  s.console.print("\n");
  s.screen->show(7);
  EXPECT_EQ(s.sent(), "<s><u>\r<c><c>7<r>");
}

}  // namespace
}  // namespace orq::termlist
