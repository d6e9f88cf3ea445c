// Tests of message boxes, the space bar prompt, the notice and the cancel
// warning.
#include "gdn/screen/messages.h"

#include <gtest/gtest.h>

#include "gdn/screen/screen_fixture.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Checks the boxes and the notice cell by cell, using scripted keys to end each wait. The first
// captured frame shows a box while it waits for its first key; the live screen is examined after
// the call to see that what lay underneath has come back. Keys are scripted before the call, and
// the last one has to be a key that the dialog accepts.
TEST(MessageBox, CentredByTheLongestLine) {
  // The column is (76 - longest) / 2 rounded down, so 42 and 41 both give 17; 76 is the longest
  // line that fits.
  const struct { int longest, col; } cases[] = {{56, 10}, {42, 17}, {41, 17}, {76, 0}};
  for (const auto& c : cases) {
    ScreenFixture f;
    // The short first line shows that the longest line decides, not the first.
    PopupWindow w = message_window(f.screen, {"short", std::string(static_cast<size_t>(c.longest), 'x')});
    f.backend.script({BIOS_KEY_SPACE});
    message_box(f.screen, w);
    EXPECT_EQ(w.col, c.col) << c.longest;
    EXPECT_EQ(w.width, c.longest + 4);
    // Two message lines, the two empty ones and two border rows.
    EXPECT_EQ(w.height, 6);
  }
}

TEST(MessageBox, LayoutWithTheSpaceBarAndRestore) {
  ScreenFixture f;
  // Dots make it visible where the box ends and whether the background returns.
  screen_fill(f.screen, 0x07, '.');
  set_cursor_position(f.screen, 20, 5);
  const std::vector<Cell> before(f.screen.cells().begin(), f.screen.cells().end());
  // One message line becomes three with the added empty ones, so the box is 5 rows high.
  PopupWindow w = message_window(f.screen, {std::string(56, 'M')});
  f.backend.script({BIOS_KEY_SPACE});
  message_box(f.screen, w);
  const Frame& shown = f.backend.frames.at(0);
  const ColourTable& t = f.screen.colours;
  const auto at = [&](int r, int c) { return shown.cells[static_cast<size_t>(r * SCREEN_COLS + c)]; };
  // 60 x 5 at row 3, column 10, solid frame in message_frame.
  EXPECT_EQ(at(3, 10), (Cell{219, t.message_frame}));
  EXPECT_EQ(at(3, 11), (Cell{223, t.message_frame}));
  EXPECT_EQ(at(7, 11), (Cell{220, t.message_frame}));
  // The bottom right corner: column 10 + 60 - 1 and row 3 + 5 - 1.
  EXPECT_EQ(at(7, 69), (Cell{219, t.message_frame}));
  // Column 70 is the first one right of the box and must be untouched.
  EXPECT_EQ(at(3, 70).ch, '.');
  EXPECT_EQ(row_text(shown.cells, 4).substr(12, 56), std::string(56, 'M'));
  // The bar on row 6: 222, 56 blanks in message_text, 221; text at col + 30 - 13.
  EXPECT_EQ(at(6, 11), (Cell{222, t.message_frame}));
  EXPECT_EQ(at(6, 12), (Cell{' ', t.message_text}));
  EXPECT_EQ(at(6, 68), (Cell{221, t.message_frame}));
  EXPECT_EQ(row_text(shown.cells, 6).substr(27, 26), PRESS_SPACE_TEXT);
  EXPECT_EQ(at(6, 27).attr, t.message_text);
  // The shape set for the duration of the box, seen while it was still waiting.
  EXPECT_EQ(shown.cursor.shape, 0x1000);
  // Compares the full screen, as a message box draws nothing outside its saved area.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), f.screen.cells().begin()));
  EXPECT_EQ(f.screen.cursor_row(), 20);
}

TEST(WaitSpace, OnlySpaceOrEscEndIt) {
  struct Case {
    std::vector<uint16_t> keys;
    uint16_t result;
    int alerts;
  };
  const Case cases[] = {
      {{BIOS_KEY_SPACE}, BIOS_KEY_SPACE, 0},
      {{BIOS_KEY_ESC}, BIOS_KEY_ESC, 0},
      {{BIOS_KEY_ENTER, 0x1E61, 0x0020, BIOS_KEY_ESC}, BIOS_KEY_ESC, 3},  // 0x0020: a blank without the space key's scan code
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    for (uint16_t k : c.keys) f.backend.script({k});
    EXPECT_EQ(wait_space(f.screen), c.result);
    EXPECT_EQ(f.backend.bells, c.alerts);
    // Each signal adds two tones, so a step of 2 looks at the first tone of each.
    for (size_t i = 0; i < f.screen.tones.size(); i += 2) EXPECT_EQ(f.screen.tones[i].pitch, 400);
  }
}

TEST(ConfirmCancel, Answers) {
  // The low byte of a key code is its character: 0x1559 carries 'Y' and 0x1579 'y', 0x314E 'N' and
  // 0x316E 'n'.
  const struct { uint16_t key; bool answer; } cases[] = {
      {0x1559, true}, {0x1579, true}, {BIOS_KEY_ESC, true}, {0x314E, false}, {0x316E, false},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    f.backend.script({0x2D78, BIOS_KEY_ENTER, c.key});  // x and Enter first: badkey twice
    EXPECT_EQ(confirm_cancel(f.screen), c.answer) << c.key;
    // Only the two wrong keys sound; the answer itself is silent.
    EXPECT_EQ(f.backend.bells, 2);
    EXPECT_EQ(f.screen.tones.at(0).pitch, 480);
  }
}

TEST(ConfirmCancel, WarningWindowAndRestore) {
  ScreenFixture f;
  screen_fill(f.screen, 0x07, '.');
  const std::vector<Cell> before(f.screen.cells().begin(), f.screen.cells().end());
  // The answer is N, so the window must also be removed when the changes are kept.
  f.backend.script({0x314E});
  confirm_cancel(f.screen);
  const Frame& shown = f.backend.frames.at(0);
  const uint8_t a = notice_attribute(f.screen.colours);
  const auto at = [&](int r, int c) { return shown.cells[static_cast<size_t>(r * SCREEN_COLS + c)]; };
  EXPECT_EQ(at(10, 4), (Cell{213, f.screen.colours.message_frame}));
  // The corner opposite (10, 4): the window is 74 columns wide and 6 rows high.
  EXPECT_EQ(at(15, 77), (Cell{190, f.screen.colours.message_frame}));
  EXPECT_EQ(at(10, 78).ch, '.');
  // The first and last interior cells have the notice colour, so the fill reaches the frame on all
  // sides.
  EXPECT_EQ(at(11, 5), (Cell{' ', a}));
  EXPECT_EQ(at(14, 76), (Cell{' ', a}));
  EXPECT_EQ(row_text(shown.cells, 12).substr(7, 67),
            "Warning:  you have asked to cancel the changes which you just made.");
  EXPECT_EQ(row_text(shown.cells, 13).substr(7, 67),
            "Did you really intend to do this?  Press 'Y' for YES or 'N' for NO.");
  EXPECT_EQ(at(13, 7).attr, a);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), f.screen.cells().begin()));
}

TEST(OneMoment, NoticeCells) {
  // No key is scripted, because the notice does not wait. It is checked on the live screen instead
  // of a frame, since it is left standing.
  ScreenFixture f;
  one_moment(f.screen);
  const ColourTable& t = f.screen.colours;
  EXPECT_EQ(cells_text(f.screen, 3, 22, 36), std::string(36, '\xB2'));
  EXPECT_EQ(cells_text(f.screen, 7, 22, 36), std::string(36, '\xB2'));
  for (int row = 4; row <= 6; ++row) {
    // The sides are at columns 22 and 57, the two ends of a bar of 36.
    EXPECT_EQ(f.screen.cell(row, 22), (Cell{0xB2, t.message_text}));
    EXPECT_EQ(f.screen.cell(row, 57), (Cell{0xB2, t.message_text}));
    EXPECT_EQ(f.screen.cell(row, 23), (Cell{' ', t.message_text}));
  }
  EXPECT_EQ(cells_text(f.screen, 5, 29, 21), ONE_MOMENT_TEXT);
  EXPECT_EQ(f.screen.cell(5, 29).attr, notice_attribute(t));
  // Only the text has the notice colour; the blank just before it keeps that of the box.
  EXPECT_EQ(f.screen.cell(5, 28).attr, t.message_text);
  // Cells just outside the notice still have their default value, so nothing was drawn beyond its
  // edges.
  EXPECT_EQ(f.screen.cell(3, 21), Cell{});
  EXPECT_EQ(f.screen.cell(8, 22), Cell{});
}

}  // namespace
}  // namespace orq::gdn
