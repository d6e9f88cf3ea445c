// Tests of the BIOS-style video calls on screen memory.
#include "gdn/screen/video.h"

#include <gtest/gtest.h>

#include "gdn/screen/screen_fixture.h"

namespace orq::gdn {
namespace {

// Five characters fill columns 75 to 79 and the other five start again at column 0, so the cursor
// ends at (75 + 10) mod 80 = 5.
TEST(PutText, WrapsToColumnZeroOfTheSameRow) {
  ScreenFixture f;
  set_cursor_position(f.screen, 7, 75);
  put_text(f.screen, "ABCDEFGHIJ", 0x1F);
  EXPECT_EQ(cells_text(f.screen, 7, 75, 5), "ABCDE");
  EXPECT_EQ(cells_text(f.screen, 7, 0, 5), "FGHIJ");
  EXPECT_EQ(f.screen.cell(7, 4).attr, 0x1F);
  EXPECT_EQ(f.screen.cell(8, 0), Cell{});  // nothing spills into the next row
  EXPECT_EQ(f.screen.cursor_row(), 7);
  EXPECT_EQ(f.screen.cursor_col(), 5);
}

TEST(PutText, StopsAtNul) {
  ScreenFixture f;
  set_cursor_position(f.screen, 0, 0);
  // The explicit length of 5 puts the NUL and the letters after it into the view. Built from the
  // bare literal, the view would end at the NUL and the test would not exercise the check in
  // put_text.
  put_text(f.screen, std::string_view("AB\0CD", 5), 0x07);
  EXPECT_EQ(cells_text(f.screen, 0, 0, 4), "AB  ");
  EXPECT_EQ(f.screen.cursor_col(), 2);
}

// A full row is the case where the column wraps exactly: (0 + 80) mod 80 is 0, and the row does
// not advance. The screen is filled with 'x' first so that a run one cell too long would show in
// row 13.
TEST(PutCharRun, EightyBlanksLeaveTheCursorAtColumnZero) {
  ScreenFixture f;
  screen_fill(f.screen, 0x07, 'x');
  set_cursor_position(f.screen, 12, 0);
  put_char_run(f.screen, 80, ' ', 0x70);
  EXPECT_EQ(cells_text(f.screen, 12, 0, 80), std::string(80, ' '));
  EXPECT_EQ(f.screen.cell(12, 79).attr, 0x70);
  EXPECT_EQ(f.screen.cell(13, 0).ch, 'x');
  EXPECT_EQ(f.screen.cursor_row(), 12);
  EXPECT_EQ(f.screen.cursor_col(), 0);
}

TEST(PutCharRun, NeverWritesPastTheLastCell) {
  ScreenFixture f;
  set_cursor_position(f.screen, 24, 78);
  put_char_run(f.screen, 500, '#', 0x07);
  EXPECT_EQ(cells_text(f.screen, 24, 78, 2), "##");
  // The cursor moves by the requested count, not by the two cells that were written, which gives
  // column 18.
  EXPECT_EQ(f.screen.cursor_col(), (78 + 500) % 80);
}

TEST(CursorSetKind, ShapesByVideoModeAndKind) {
  struct Case {
    int mode, kind;
    uint16_t expected;
  };
  const Case cases[] = {
      {7, 0, 0x1000}, {7, 1, 0x0B0C}, {7, 2, 0x000D}, {7, 3, 0x000D},
      {3, 0, 0x1000}, {3, 1, 0x0607}, {3, 2, 0x0007}, {3, 3, 0x0007}, {2, 1, 0x0607},
  };
  for (const Case& c : cases) {
    ScreenFixture f(c.mode);
    // Starts from a shape that no case expects, so a call that changes nothing cannot pass.
    f.screen.set_cursor_shape(0x1234);
    cursor_set_kind(f.screen, c.kind);
    EXPECT_EQ(f.screen.cursor_shape(), c.expected) << "mode " << c.mode << " kind " << c.kind;
  }
}

TEST(CursorSetKind, OtherKindsLeaveTheShape) {
  for (int kind : {4, 5, -1, 99}) {
    ScreenFixture f;
    f.screen.set_cursor_shape(0x0A0B);
    cursor_set_kind(f.screen, kind);
    EXPECT_EQ(f.screen.cursor_shape(), 0x0A0B) << kind;
  }
}

TEST(ScreenSegment, MonochromeAndColour) {
  EXPECT_EQ(screen_segment(ScreenFixture(7).screen), 0xB000);
  EXPECT_EQ(screen_segment(ScreenFixture(3).screen), 0xB800);
  EXPECT_EQ(screen_segment(ScreenFixture(2).screen), 0xB800);
}

// The kind and the position are both changed between save and restore, so each field of the record
// has to be brought back for the checks to hold.
TEST(CursorState, SaveAndRestoreBracket) {
  ScreenFixture f;
  set_cursor_position(f.screen, 5, 9);
  cursor_set_kind(f.screen, 2);
  CursorState saved;
  cursor_save(f.screen, &saved);
  cursor_set_kind(f.screen, 0);
  set_cursor_position(f.screen, 20, 70);
  cursor_restore(f.screen, &saved);
  EXPECT_EQ(f.screen.cursor_row(), 5);
  EXPECT_EQ(f.screen.cursor_col(), 9);
  EXPECT_EQ(f.screen.cursor_shape(), 0x0007);
}

TEST(CursorStateDeathTest, NullRecordsAreInternalErrors) {
  // The fixture is built inside the statement because a death test runs it in a child process. The
  // scripted space is there to answer the error box. An exit status keeps only the low 8 bits, so
  // 3409 is seen as 81 and 3410 as 82.
  EXPECT_EXIT(
      {
        ScreenFixture f;
        f.backend.script({BIOS_KEY_SPACE});
        cursor_save(f.screen, nullptr);
      },
      testing::ExitedWithCode(3409 & 0xFF), "");
  EXPECT_EXIT(
      {
        ScreenFixture f;
        f.backend.script({BIOS_KEY_SPACE});
        cursor_restore(f.screen, nullptr);
      },
      testing::ExitedWithCode(3410 & 0xFF), "");
}

// Rows 0..5 hold 'a'..'f' across columns 0..9.
void fill_letters(Screen& s) {
  // The cursor is set again for each row because put_char_run stays in its row and leaves the
  // column at 10.
  for (int r = 0; r < 6; ++r) {
    set_cursor_position(s, r, 0);
    put_char_run(s, 10, static_cast<uint8_t>('a' + r), 0x07);
  }
}

TEST(Scroll, UpAndDownInsideTheRectangle) {
  struct Case {
    bool up;
    int lines;
    const char* column3;  // rows 0..5 at column 3 afterwards
    const char* column9;  // outside the rectangle: unchanged
  };
  // The rectangle covers rows 1 to 4 and columns 2 to 5, so rows 0 and 5 keep 'a' and 'f' in every
  // case. Scrolling "bcde" up by one gives "cde" and a blank, and down by one gives a blank and
  // "bcd". Counts of 0 and 9 both clear the four rows.
  const Case cases[] = {
      {true, 1, "acde f", "abcdef"},
      {true, 2, "ade  f", "abcdef"},
      {false, 1, "a bcdf", "abcdef"},
      {true, 0, "a    f", "abcdef"},
      {false, 9, "a    f", "abcdef"},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    fill_letters(f.screen);
    if (c.up) {
      scroll_up(f.screen, 1, 2, 4, 5, c.lines, 0x30);
    } else {
      scroll_down(f.screen, 1, 2, 4, 5, c.lines, 0x30);
    }
    std::string col3, col9;
    for (int r = 0; r < 6; ++r) {
      col3.push_back(static_cast<char>(f.screen.cell(r, 3).ch));
      col9.push_back(static_cast<char>(f.screen.cell(r, 9).ch));
    }
    EXPECT_EQ(col3, c.column3) << c.up << " " << c.lines;
    EXPECT_EQ(col9, c.column9);
  }
  ScreenFixture f;
  fill_letters(f.screen);
  scroll_up(f.screen, 1, 2, 4, 5, 1, 0x30);
  // Column 2 is the first inside the rectangle and takes the new attribute; column 1 is just
  // outside and keeps its letter and attribute.
  EXPECT_EQ(f.screen.cell(4, 2), (Cell{' ', 0x30}));
  EXPECT_EQ(f.screen.cell(4, 1), (Cell{'e', 0x07}));
}

TEST(CellCopies, RoundTripAndClipping) {
  ScreenFixture f;
  const std::vector<Cell> row = {{'x', 1}, {'y', 2}, {'z', 3}};
  copy_to_screen(f.screen, 24, 78, row);  // the third cell would lie past the end
  EXPECT_EQ(f.screen.cell(24, 78), row[0]);
  EXPECT_EQ(f.screen.cell(24, 79), row[1]);
  // Only two cells are read back, because the third was skipped on the way out.
  std::vector<Cell> back(2);
  copy_from_screen(f.screen, 24, 78, back);
  EXPECT_EQ(back[0], row[0]);
  EXPECT_EQ(back[1], row[1]);
}

TEST(ScreenFill, EveryCell) {
  ScreenFixture f;
  screen_fill(f.screen, 0x07, 0);
  for (int i = 0; i < SCREEN_CELLS; ++i) ASSERT_EQ(f.screen.cell_at(i), (Cell{0, 0x07})) << i;
}

}  // namespace
}  // namespace orq::gdn
