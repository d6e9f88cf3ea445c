// Tests of the design screen: clock and status texts, field display, key
// labels, the highlight update and the drawing bounds.
#include "gdn/designer/design_screen.h"

#include <gtest/gtest.h>

#include "gdn/designer/designer_fixture.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/popup_window.h"

namespace orq::gdn {
namespace {

// Midnight's hour prints as 0 rather than 12, while noon keeps 12. From 13 on, 12 is subtracted,
// so 23:09 gives 11:09 pm. A one-digit hour gets a leading blank, which keeps the colon in the
// same column.
TEST(DesignScreenTest, ClockShowsTwelveHourTimeWithDate) {
  struct Case {
    int hour, minute;
    const char* text;
  };
  const Case cases[] = {
      {0, 5, " 0:05 am, 22 Dec 2026"},  {11, 59, "11:59 am, 22 Dec 2026"}, {12, 30, "12:30 pm, 22 Dec 2026"},
      {13, 0, " 1:00 pm, 22 Dec 2026"}, {23, 9, "11:09 pm, 22 Dec 2026"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock_text(platform::LocalTime{2026, 12, 22, c.hour, c.minute, 0}), c.text);
  }
  // The day is not padded, so this text is 20 characters long where a two-digit day gives 21.
  EXPECT_EQ(clock_text(platform::LocalTime{2027, 1, 3, 9, 0, 0}), " 9:00 am, 3 Jan 2027");
}

TEST(DesignScreenTest, ClockRedrawsOnlyWhenTheMinuteChanges) {
  DesignerFixture f;
  f.backend.set_local_time(platform::LocalTime{2026, 12, 22, 0, 5, 0});
  draw_clock(f.d, false);
  EXPECT_EQ(cells_text(f.screen, STATUS_ROW, CLOCK_COL, 21), " 0:05 am, 22 Dec 2026");
  EXPECT_EQ(f.screen.cell(STATUS_ROW, CLOCK_COL).attr, f.screen.colours.status_line);
  // Overwrites part of the clock with a marker, so that a skipped draw can be told from one that
  // writes the same text again.
  screen_put(f.screen, STATUS_ROW, CLOCK_COL, "XXXXX", false, 7);
  draw_clock(f.d, false);
  EXPECT_EQ(cells_text(f.screen, STATUS_ROW, CLOCK_COL, 5), "XXXXX");  // same minute: nothing drawn
  // The flag forces a draw although minute 5 is already the one last shown.
  draw_clock(f.d, true);
  EXPECT_EQ(cells_text(f.screen, STATUS_ROW, CLOCK_COL, 5), " 0:05");
  f.backend.set_local_time(platform::LocalTime{2026, 12, 22, 0, 6, 0});
  // The forced draw wiped out the marker, so it is put back before the minute changes.
  screen_put(f.screen, STATUS_ROW, CLOCK_COL, "XXXXX", false, 7);
  draw_clock(f.d, false);
  EXPECT_EQ(cells_text(f.screen, STATUS_ROW, CLOCK_COL, 5), " 0:06");
}

TEST(DesignScreenTest, StatusTextsOfTheModes) {
  DesignerFixture f;
  f.d.settings.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
  f.d.status.format_mode = Mode::idle;
  // Each mode's text fills 35 columns: the 9 of the prefix leave room for 26 characters of the
  // name, and shorter texts are padded with blanks.
  EXPECT_EQ(status_text(f.d), "TEMPLATE:ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  f.d.status.format_mode = Mode::creating;
  // Creating uses all four arguments: row, column, height and width.
  f.d.status.args = {3, 7, 1, 12};
  EXPECT_EQ(status_text(f.d), "Start Loc:  3,7     Size:  1x12" + std::string(4, ' '));
  f.d.status.format_mode = Mode::resizing;
  // Resizing shows only the first two, as height and width.
  f.d.status.args = {10, 4, 0, 0};
  EXPECT_EQ(status_text(f.d), "*Resizing Field*    Size: 10x4 " + std::string(4, ' '));
  f.d.settings.name = "SHORT";
  f.d.status.format_mode = Mode::idle;
  draw_status_line(f.d);
  // The literals are split after \xFA because a hex escape takes in every hex digit that follows,
  // including the 1.
  EXPECT_EQ(cells_text(f.screen, STATUS_ROW, 0, 59),
            "  Ln\xFA"
            "1   Col\xFA"
            "1" +
                std::string(8, ' ') + "\xB3" + "TEMPLATE:SHORT" + std::string(21, ' ') + "\xB3");
}

// A one-cell field is a single block. A larger one has [ in its upper left cell, ] in its lower
// right cell and dots in the others.
TEST(DesignScreenTest, FieldsShowDotsAndCorners) {
  struct Case {
    int top, left, bottom, right;
    std::vector<std::string> rows;  // frame text from column `left`
  };
  const Case cases[] = {
      {3, 5, 3, 5, {"\xFE"}},
      {3, 5, 3, 6, {"[]"}},
      {3, 5, 4, 7, {"[\xFA\xFA", "\xFA\xFA]"}},
  };
  for (const Case& c : cases) {
    DesignerFixture f;
    FieldRecord r;
    r.top = static_cast<uint8_t>(c.top);
    r.left = static_cast<uint8_t>(c.left);
    r.bottom = static_cast<uint8_t>(c.bottom);
    r.right = static_cast<uint8_t>(c.right);
    draw_field(f.d, r, 0x5A);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      // Frame row 1 lies on screen row 2, below the title and the border; columns need no shift.
      const int row = c.top + static_cast<int>(i) + 1;
      EXPECT_EQ(cells_text(f.screen, row, c.left, static_cast<int>(c.rows[i].size())), c.rows[i]);
      EXPECT_EQ(f.screen.cell(row, c.right).attr, 0x5A);
    }
    EXPECT_EQ(f.screen.cell(c.top + 1, c.right + 1).ch, ' ');
  }
}

TEST(DesignScreenTest, KeyLabelsFollowTheLabelColourFlag) {
  for (bool on : {true, false}) {
    DesignerFixture f;
    f.screen.colours.label_colours_on = on;
    draw_key_labels(f.d, 0);
    // With the flag off, fixed attributes replace the colours of the table.
    const uint8_t text = on ? f.screen.colours.label_text : 0x07;
    const uint8_t key = on ? f.screen.colours.label_key : 0x0F;
    EXPECT_EQ(cells_text(f.screen, LABEL_ROW, 0, 21), "F1Help F2Save F3Relea");
    EXPECT_EQ(cells_text(f.screen, LABEL_ROW, 73, 7), "F10Menu");
    // These labels are seven columns wide, so column 7 is the F of F2 and column 9 the S of Save.
    EXPECT_EQ(f.screen.cell(LABEL_ROW, 7).attr, key);
    EXPECT_EQ(f.screen.cell(LABEL_ROW, 9).attr, text);
    EXPECT_EQ(f.screen.cell(LABEL_ROW, 40).attr, text);
  }
  DesignerFixture f;
  draw_key_labels(f.d, 0);
  // Drawn over the first set without clearing the row: the labels that this set lacks must be
  // blanked.
  draw_key_labels(f.d, LABEL_SET_SEQUENCING);
  EXPECT_EQ(cells_text(f.screen, LABEL_ROW, 0, 16), "F1Help F2Save   ");
  EXPECT_EQ(cells_text(f.screen, LABEL_ROW, 73, 7), "       ");
}

TEST(DesignScreenTest, HighlightMovesFromFieldToField) {
  DesignerFixture f;
  f.add_field("A", 2, 2, 2, 4);
  f.add_field("B", 2, 5, 2, 6);
  draw_all_fields_and_text(f.d);
  const uint8_t dim = f.screen.colours.frame_text;
  const uint8_t bright = f.screen.colours.frame_bright;
  // From the last cell of A onto B.
  f.d.edit.row = 2;
  f.d.edit.col = 5;
  // Selections are slot numbers; add_field takes the lowest free slot, so A is 0 and B is 1.
  f.d.edit.selection = 1;
  draw_field(f.d, f.d.tmpl.fields.records[0], bright);
  // The last two arguments lead from the cursor back to the cell it left: (2,5) back to (2,4),
  // which is in A.
  update_highlight(f.d, 0, -1);
  EXPECT_EQ(f.frame_cell(2, 2).attr, dim);
  EXPECT_EQ(f.frame_cell(2, 5).attr, bright);
  EXPECT_EQ(f.frame_cell(2, 6).attr, bright);
  // Within B nothing is drawn.
  f.screen.set_cell_at((2 + 1) * SCREEN_COLS + 6, Cell{'?', 0x01});
  // The marker just set at frame cell (2,6) would be lost if B were drawn again.
  f.d.edit.col = 6;
  update_highlight(f.d, 0, -1);
  EXPECT_EQ(f.frame_cell(2, 6), (Cell{'?', 0x01}));
}

TEST(DesignScreenTest, FrameAndTitleRow) {
  DesignerFixture f;
  draw_frame(f.d);
  draw_title_row(f.d, "Title");
  const ColourTable& t = f.screen.colours;
  EXPECT_EQ(f.screen.cell(1, 40), (Cell{220, static_cast<uint8_t>(t.frame_border & 0x0F)}));
  EXPECT_EQ(f.screen.cell(22, 0).ch, 223);
  // The half block shows the border colour in its left half, and its background half takes the
  // background of the frame text.
  EXPECT_EQ(f.screen.cell(5, 0), (Cell{221, static_cast<uint8_t>((t.frame_border & 0x0F) | (t.frame_text & 0xF0))}));
  EXPECT_EQ(f.screen.cell(5, 79).ch, 222);
  EXPECT_EQ(f.screen.cell(5, 1), (Cell{' ', t.frame_text}));
  // Centred in 80 columns: (80 - 5) / 2 = 37.
  EXPECT_EQ(cells_text(f.screen, 0, 37, 5), "Title");
  EXPECT_EQ(f.screen.cell(0, 37).attr, t.label_text);
  EXPECT_EQ(f.screen.cell(0, 0), (Cell{' ', 0x07}));
}

TEST(DesignScreenDeathTest, DrawingOutsideTheFrameAndUnknownLabelSets) {
  struct Case {
    int status;
    void (*act)(DesignerFixture&);
  };
  // Frame rows run from 1 to 20 and columns from 2 to 77, so column 1, row 0 and row 21 each lie
  // just outside.
  const Case cases[] = {
      {3406, [](DesignerFixture& f) { draw_frame_chars(f.d, 1, 'x', 1, 1, 7); }},
      {3406, [](DesignerFixture& f) { draw_frame_chars(f.d, 1, 'x', 0, 5, 7); }},
      {3406, [](DesignerFixture& f) { draw_frame_chars(f.d, 1, 'x', 21, 5, 7); }},
      {3415, [](DesignerFixture& f) { draw_key_labels(f.d, 5); }},
  };
  for (const Case& c : cases) {
    // The statement runs in a child process, which the error ends. An exit status keeps only its
    // low eight bits, so 3406 arrives as 78 and 3415 as 87.
    EXPECT_EXIT(
        {
          DesignerFixture f;
          f.backend.script({BIOS_KEY_SPACE});
          c.act(f);
        },
        testing::ExitedWithCode(c.status & 0xFF), "");
  }
}

}  // namespace
}  // namespace orq::gdn
