// Tests of the help page: its text and colours cell by cell, the frame, rule
// and footer, the wait for Space or Esc, the clock held still, and the screen
// and cursor put back exactly, from idle mode and from field sequencing.
#include "gdn/designer/help_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_modes_fixture.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Yellow on cyan: every colour of the page comes out different, but the
// rule, which is the frame's red on the same background.
constexpr uint8_t HELP_LINE = 0x3E;
constexpr uint8_t FRAME_COLOUR = 0x3C;  // bright red on cyan
constexpr uint8_t RED = 0x34;           // frame lines and rule
constexpr uint8_t MARK_COLOUR = 0x36;   // intensity toggled
constexpr uint8_t FOOTER_COLOUR = 0x6B;

// The page as it must read, tildes marking the highlighted spans; rows
// 1..19. (24 25) and (27 26) are the arrow pairs.
const std::vector<std::string> PAGE = {
    "                  ~DEFINING A TEMPLATE~",
    "",
    "   To ~create a field~, press  Ctrl [.",
    "      Use \x18\x19 or \x1B\x1A or Home/End to define the size of",
    "      the field.  Press Enter when done.",
    "   To ~re-size a field~, press Ctrl ].",
    "      Use \x18\x19 or \x1B\x1A or Home/End to change the size of",
    "      the field.  Press Enter when done.",
    "   To ~select a field~, place cursor on field.",
    "",
    "   To ~delete a field~, select it and press Ctrl D.",
    "   To ~copy a field~, select it and press Ctrl C.",
    "   To ~paste a field~, position cursor and press Ctrl A.",
    "",
    "   To ~set or change a parameter~, select a field and",
    "      press Enter.",
    "",
    "   To ~specify the order of the fields~, press Shift-Tab.",
    "      Press \x18\x19 to move;  Ctrl @ to grab and release.",
};

struct HelpFixture : ScreenFixture {
  HelpFixture() {
    screen.colours.help_line = HELP_LINE;
    // Something to cover: every cell different.
    for (int i = 0; i < SCREEN_CELLS; ++i) {
      screen.set_cell_at(i, Cell{static_cast<uint8_t>('!' + i % 90), static_cast<uint8_t>(i % 127 + 1)});
    }
    set_cursor_position(screen, 12, 40);
    cursor_set_kind(screen, 2);
  }
  Cell at(size_t frame, int row, int col) const {
    return backend.frames.at(frame).cells[static_cast<size_t>(row * SCREEN_COLS + col)];
  }
};

TEST(HelpScreenTest, PageTextAndColoursCellByCell) {
  HelpFixture f;
  f.backend.script({BIOS_KEY_SPACE});
  help_screen(f.screen);
  ASSERT_EQ(f.backend.frames.size(), 1u);
  for (size_t i = 0; i < PAGE.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    int col = 21;
    bool marked = false;
    for (char ch : PAGE[i]) {
      if (ch == '~') {
        marked = !marked;
        continue;
      }
      EXPECT_EQ(f.at(0, row, col), (Cell{static_cast<uint8_t>(ch), marked ? MARK_COLOUR : HELP_LINE}))
          << "row " << row << " column " << col;
      ++col;
    }
    // The rest of the row is the window's own blank interior.
    for (; col <= 78; ++col) EXPECT_EQ(f.at(0, row, col), (Cell{' ', FRAME_COLOUR})) << row << "," << col;
  }
  // The examples: the heading begins at column 39, the comma after "create
  // a field" follows "field" at once in the text colour.
  EXPECT_EQ(f.backend.frame_row(0, 1).substr(39, 19), "DEFINING A TEMPLATE");
  EXPECT_EQ(f.at(0, 1, 39).attr, MARK_COLOUR);
  EXPECT_EQ(f.at(0, 1, 38).attr, HELP_LINE);
  EXPECT_EQ(f.backend.frame_row(0, 3).substr(27, 15), "create a field,");
  EXPECT_EQ(f.at(0, 3, 40), (Cell{'d', MARK_COLOUR}));
  EXPECT_EQ(f.at(0, 3, 41), (Cell{',', HELP_LINE}));
}

TEST(HelpScreenTest, FrameRuleAndFooter) {
  HelpFixture f;
  f.backend.script({BIOS_KEY_ESC});
  help_screen(f.screen);
  ASSERT_EQ(f.backend.frames.size(), 1u);
  EXPECT_EQ(f.at(0, 0, 20), (Cell{201, RED}));
  EXPECT_EQ(f.at(0, 0, 50), (Cell{205, RED}));
  EXPECT_EQ(f.at(0, 0, 79), (Cell{187, RED}));
  EXPECT_EQ(f.at(0, 10, 20), (Cell{186, RED}));
  EXPECT_EQ(f.at(0, 10, 79), (Cell{186, RED}));
  EXPECT_EQ(f.at(0, 24, 20), (Cell{200, RED}));
  EXPECT_EQ(f.at(0, 24, 79), (Cell{188, RED}));
  EXPECT_EQ(f.at(0, 22, 20), (Cell{204, RED}));
  for (int col = 21; col <= 78; ++col) EXPECT_EQ(f.at(0, 22, col), (Cell{205, RED})) << col;
  EXPECT_EQ(f.at(0, 22, 79), (Cell{185, RED}));
  const std::string footer = "          Press ESC to return to the program.";
  EXPECT_EQ(f.backend.frame_row(0, 23).substr(21, 58), footer + std::string(58 - footer.size(), ' '));
  for (int col = 21; col <= 78; ++col) EXPECT_EQ(f.at(0, 23, col).attr, FOOTER_COLOUR) << col;
  EXPECT_EQ(f.at(0, 20, 40), (Cell{' ', FRAME_COLOUR}));  // below the text, above the rule
  // Left of the window the screen is untouched.
  EXPECT_EQ(f.at(0, 5, 19), f.screen.cell(5, 19));
}

TEST(HelpScreenTest, ColoursOnALightGreyBackground) {
  ColourTable t;
  t.help_line = 0x71;  // blue on light grey: the highlighted form is bright white
  const HelpColours c = help_colours(t);
  EXPECT_EQ(c.frame, 0x7C);
  EXPECT_EQ(c.rule, 0x74);
  EXPECT_EQ(c.text, 0x71);
  EXPECT_EQ(c.mark, 0x7F);
  EXPECT_EQ(c.footer, 0x17);
}

// Only Space and Esc close the page; every other key sounds the alert and
// leaves it up. Then the screen and the cursor are as they were.
TEST(HelpScreenTest, WaitsForSpaceOrEscAndPutsTheScreenBack) {
  for (uint16_t closing : {BIOS_KEY_SPACE, BIOS_KEY_ESC}) {
    HelpFixture f;
    const std::vector<Cell> before(f.screen.cells().begin(), f.screen.cells().end());
    const int row = f.screen.cursor_row(), col = f.screen.cursor_col();
    const uint16_t shape = f.screen.cursor_shape();
    f.backend.script({BIOS_KEY_ENTER, char_key('q'), BIOS_KEY_F1, closing});
    help_screen(f.screen);
    EXPECT_EQ(f.backend.keys_left(), 0u);
    EXPECT_EQ(signals_sounded(f.screen), (std::vector<uint16_t>{ALERT_PITCH, ALERT_PITCH, ALERT_PITCH}));
    ASSERT_EQ(f.backend.frames.size(), 4u);
    EXPECT_EQ(f.backend.frame_row(3, 1).substr(39, 19), "DEFINING A TEMPLATE");  // still up
    EXPECT_EQ(f.backend.frames[3].cursor.shape, 0x1000);                         // hidden
    EXPECT_TRUE(std::vector<Cell>(f.screen.cells().begin(), f.screen.cells().end()) == before);
    EXPECT_EQ(f.screen.cursor_row(), row);
    EXPECT_EQ(f.screen.cursor_col(), col);
    EXPECT_EQ(f.screen.cursor_shape(), shape);
  }
}

TEST(HelpScreenTest, ClockStandsStillWhileThePageIsUp) {
  for (bool suppressed_before : {false, true}) {
    HelpFixture f;
    int clock_calls = 0;
    f.screen.clock_hook = [&] { ++clock_calls; };
    f.screen.clock_suppressed = suppressed_before;
    f.backend.idle(120);
    f.backend.script({BIOS_KEY_SPACE});
    help_screen(f.screen);
    EXPECT_EQ(clock_calls, 0);
    EXPECT_EQ(f.screen.clock_suppressed, suppressed_before);
  }
}

// From the design screen: F1 in idle mode, and F1 inside field sequencing,
// which comes back to the list as it was.
TEST(HelpScreenTest, FromIdleModeAndFromSequencingTheScreenComesBackCellForCell) {
  FieldModesFixture f;
  f.add_field("First", 3, 5, 3, 9);
  f.add_field("Second", 16, 30, 17, 40);
  f.put_text(1, 20, "Some text under the window");
  EXPECT_EQ(
      f.run(2, 10,
            {BIOS_KEY_F1, BIOS_KEY_SPACE, BIOS_KEY_SHIFT_TAB, BIOS_KEY_F1, BIOS_KEY_ESC, BIOS_KEY_ESC, BIOS_KEY_F2}),
      0);
  const std::vector<Frame>& frames = f.backend.frames;
  ASSERT_EQ(frames.size(), 7u);
  EXPECT_EQ(f.backend.frame_row(1, 1).substr(39, 19), "DEFINING A TEMPLATE");
  EXPECT_TRUE(frames[2].cells == frames[0].cells);  // after Space: the design screen
  EXPECT_EQ(frames[2].cursor.row, frames[0].cursor.row);
  EXPECT_EQ(frames[2].cursor.col, frames[0].cursor.col);
  EXPECT_EQ(frames[2].cursor.shape, frames[0].cursor.shape);
  EXPECT_EQ(f.backend.frame_row(4, 1).substr(39, 19), "DEFINING A TEMPLATE");
  EXPECT_TRUE(frames[5].cells == frames[3].cells);  // after Esc: the sequencing list
  EXPECT_TRUE(frames[6].cells == frames[0].cells);  // after Esc without a change: the design screen
  EXPECT_TRUE(signals_sounded(f.screen).empty());
}

}  // namespace
}  // namespace orq::gdn
