// Tests of creating mode through the design run on the scripted test screen:
// the rubber band's steps and refusals, Enter with the dialog accepted or
// cancelled, Esc, the end of the design loop during a creation, and the
// maximum number of fields.
#include "gdn/designer/field_creation.h"

#include <gtest/gtest.h>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_modes_fixture.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

std::string status_of(const FieldModesFixture& f, int frame) {
  return f.screen_row(frame, STATUS_ROW).substr(STATUS_TEXT_COL, STATUS_TEXT_WIDTH);
}

std::string padded(std::string s) {
  s.resize(STATUS_TEXT_WIDTH, ' ');
  return s;
}

TEST(FieldCreationTest, OneCellFieldThenEnter) {
  FieldModesFixture f;
  // Left over from the dialog of an earlier, larger field.
  f.d.edit.height = 3;
  f.d.edit.width = 10;
  f.dialog.turns = {save_named("Amount")};
  EXPECT_EQ(f.run(3, 5, {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_ENTER, BIOS_KEY_F2}), 0);
  const ColourTable& t = f.screen.colours;

  // The screen as Enter was taken: a one-cell band and the creating texts.
  EXPECT_EQ(f.screen_row(1, TITLE_ROW), centred(CREATING_TITLE_TEXT));
  EXPECT_EQ(status_of(f, 1), padded("Start Loc:  3,5     Size:  1x1 "));
  EXPECT_EQ(f.frame_cell_at(1, 3, 5), (Cell{250, t.frame_reverse}));
  EXPECT_EQ(f.backend.frames[1].cursor.row, 4);
  EXPECT_EQ(f.backend.frames[1].cursor.col, 5);

  // The dialog saw a 1 x 1 field, placed for a field high up on the left.
  ASSERT_EQ(f.dialog.seen.size(), 1u);
  EXPECT_EQ(f.dialog.seen[0].slot, 0);
  EXPECT_EQ(f.dialog.seen[0].height, 1);
  EXPECT_EQ(f.dialog.seen[0].width, 1);
  EXPECT_EQ(f.dialog.seen[0].dialog_row, 10);
  EXPECT_EQ(f.dialog.seen[0].dialog_col, 17);
  EXPECT_EQ(rect_of(f.dialog.seen[0].record), (std::array<int, 4>{3, 5, 3, 5}));

  // Committed: in use, marked, selected and shown bright; the bottom rows
  // the dialog covered are the design screen's again.
  EXPECT_TRUE(f.in_use(0));
  EXPECT_EQ(f.record(0).name, "Amount");
  EXPECT_EQ(f.d.tmpl.cells.kind(3, 5), 0);
  EXPECT_EQ(f.d.edit.selection, 0);
  EXPECT_EQ(f.frame_cell_at(2, 3, 5), (Cell{254, t.frame_bright}));
  EXPECT_EQ(f.screen_row(2, TITLE_ROW), centred(idle_title_text()));
  EXPECT_EQ(status_of(f, 2), padded("TEMPLATE:TEMPLATE"));
  EXPECT_EQ(f.screen_row(2, LABEL_ROW).substr(0, 21), "F1Help F2Save F3Relea");
}

struct BandCase {
  const char* what;
  int row, col;                // where the creation starts
  std::vector<uint16_t> keys;  // between Ctrl [ and Esc
  int want_row, want_col;      // the cursor afterwards
  int refusals;                // beep_refuse signals
};

// A field at rows 5..6, columns 10..12 stands in the way.
TEST(FieldCreationTest, BandStepsAndTheirRefusals) {
  const BandCase cases[] = {
      {"Right into the field", 5, 8, {BIOS_KEY_RIGHT, BIOS_KEY_RIGHT}, 5, 9, 1},
      {"Down into the field", 4, 11, {BIOS_KEY_DOWN}, 4, 11, 1},
      {"a wide band's edge touching the field", 7, 14, {BIOS_KEY_LEFT, BIOS_KEY_LEFT, BIOS_KEY_UP}, 7, 12, 1},
      {"Home stops beside the field", 5, 20, {BIOS_KEY_HOME}, 5, 13, 1},
      {"Ctrl Home stops below the field", 9, 11, {BIOS_KEY_CTRL_HOME}, 7, 11, 1},
      {"End reaches column 77", 8, 70, {BIOS_KEY_END}, 8, 77, 0},
      {"Ctrl End reaches row 20", 15, 30, {BIOS_KEY_CTRL_END}, 20, 30, 0},
      {"Up and Left at the frame's corner", 1, 2, {BIOS_KEY_UP, BIOS_KEY_LEFT}, 1, 2, 0},
      {"a band shrinks back", 8, 30, {BIOS_KEY_DOWN, BIOS_KEY_DOWN, BIOS_KEY_UP}, 9, 30, 0},
  };
  for (const BandCase& c : cases) {
    FieldModesFixture f;
    f.add_field("F", 5, 10, 6, 12);
    f.backend.script({BIOS_KEY_CTRL_LEFT_BRACKET});
    for (uint16_t k : c.keys) f.backend.script({k});
    EXPECT_EQ(f.run(c.row, c.col, {BIOS_KEY_ESC, BIOS_KEY_F3}), 1) << c.what;
    EXPECT_EQ(signals_sounded(f.screen), std::vector<uint16_t>(static_cast<size_t>(c.refusals), REFUSE_PITCH))
        << c.what;

    // The screen as Esc was taken.
    const int esc = 1 + static_cast<int>(c.keys.size());
    const Frame& at_esc = f.backend.frames.at(static_cast<size_t>(esc));
    EXPECT_EQ(at_esc.cursor.row, c.want_row + 1) << c.what;
    EXPECT_EQ(at_esc.cursor.col, c.want_col) << c.what;
    const int top = std::min(c.row, c.want_row), bottom = std::max(c.row, c.want_row);
    const int left = std::min(c.col, c.want_col), right = std::max(c.col, c.want_col);
    char status[80];
    std::snprintf(status, sizeof status, "Start Loc: %2d,%-2d    Size: %2dx%-2d", c.row, c.col, bottom - top + 1,
                  right - left + 1);
    EXPECT_EQ(status_of(f, esc), padded(status)) << c.what;
    for (int row = 1; row <= FRAME_ROWS; ++row) {
      for (int col = FIRST_FRAME_COL; col <= LAST_FRAME_COL; ++col) {
        const bool in_band = row >= top && row <= bottom && col >= left && col <= right;
        const bool in_field = row >= 5 && row <= 6 && col >= 10 && col <= 12;
        const Cell cell = f.frame_cell_at(esc, row, col);
        if (in_band) {
          EXPECT_EQ(cell, (Cell{250, f.screen.colours.frame_reverse})) << c.what << " at " << row << "," << col;
        } else if (in_field) {
          EXPECT_EQ(cell.attr, f.screen.colours.frame_text) << c.what << " at " << row << "," << col;
        } else {
          EXPECT_EQ(cell, (Cell{' ', f.screen.colours.frame_text})) << c.what << " at " << row << "," << col;
        }
      }
    }
    EXPECT_EQ(f.slots_in_use(), 1) << c.what;
  }
}

TEST(FieldCreationTest, EscBringsBackTheTextTheBandCovered) {
  FieldModesFixture f;
  f.put_text(3, 5, "Hello");
  const CellMap before = f.d.tmpl.cells;
  const uint8_t text = f.screen.colours.frame_text;
  const uint8_t band = f.screen.colours.frame_reverse;
  // Frames: 0 Ctrl [, 1..4 Right, 5 Left, 6 Down, 7 Esc, 8 F3.
  EXPECT_EQ(f.run(3, 4,
                  {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT,
                   BIOS_KEY_LEFT, BIOS_KEY_DOWN, BIOS_KEY_ESC, BIOS_KEY_F3}),
            1);
  EXPECT_EQ(f.frame_cell_at(5, 3, 8), (Cell{250, band}));
  EXPECT_EQ(f.frame_cell_at(6, 3, 8), (Cell{'l', text}));  // shrinking shows the text again
  EXPECT_EQ(f.frame_cell_at(7, 3, 5), (Cell{250, band}));
  EXPECT_EQ(f.frame_cell_at(7, 4, 7), (Cell{250, band}));
  // After Esc: the text as it was, blanks where nothing was, no field.
  EXPECT_EQ(f.frame_text(8, 3, 4, 6), " Hello");
  EXPECT_EQ(f.frame_text(8, 4, 4, 4), "    ");
  for (int col = 4; col <= 8; ++col) {
    EXPECT_EQ(f.frame_cell_at(8, 3, col).attr, text) << col;
    EXPECT_EQ(f.frame_cell_at(8, 4, col).attr, text) << col;
  }
  EXPECT_EQ(f.screen_row(8, TITLE_ROW), centred(idle_title_text()));
  EXPECT_TRUE(f.d.tmpl.cells.bytes == before.bytes);
  EXPECT_EQ(f.slots_in_use(), 0);
  EXPECT_FALSE(f.record(0).name.has_value());
  EXPECT_EQ(f.d.edit.selection, CELL_EMPTY);
  EXPECT_TRUE(f.dialog.seen.empty());
}

TEST(FieldCreationTest, CancelledDialogKeepsTheBandForAnotherTry) {
  FieldModesFixture f;
  f.dialog.turns = {cancel_unchanged(), save_named("B")};
  // Frames: 0 Ctrl [, 1 Right, 2 Enter, 3 Right, 4 Enter, 5 F2.
  EXPECT_EQ(
      f.run(3, 5,
            {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_RIGHT, BIOS_KEY_ENTER, BIOS_KEY_RIGHT, BIOS_KEY_ENTER, BIOS_KEY_F2}),
      0);
  const ColourTable& t = f.screen.colours;
  // Back in creating mode: the rectangle as dots only, the bottom rows redrawn.
  EXPECT_EQ(f.screen_row(3, TITLE_ROW), centred(CREATING_TITLE_TEXT));
  EXPECT_EQ(f.frame_cell_at(3, 3, 5), (Cell{250, t.frame_reverse}));
  EXPECT_EQ(f.frame_cell_at(3, 3, 6), (Cell{250, t.frame_reverse}));
  EXPECT_EQ(status_of(f, 3), padded("Start Loc:  3,5     Size:  1x2 "));
  EXPECT_EQ(f.screen_row(3, STATUS_ROW).substr(0, 4), "  Ln");
  EXPECT_EQ(f.screen_row(3, LABEL_ROW).substr(0, 6), "F1Help");
  // The second try is committed with its own size.
  ASSERT_EQ(f.dialog.seen.size(), 2u);
  EXPECT_EQ(f.dialog.seen[1].width, 3);
  EXPECT_TRUE(f.in_use(0));
  EXPECT_EQ(rect_of(f.record(0)), (std::array<int, 4>{3, 5, 3, 7}));
  EXPECT_EQ(f.frame_text(5, 3, 5, 3), "[\xFA]");
}

struct LeaveCase {
  const char* what;
  std::vector<uint16_t> keys;
};

// Leaving the design loop while a field is being created throws the field
// away as Esc does, also when the way out is then declined: no slot in use,
// no field selected (Enter breaks the line instead of opening a dialog), the
// band erased.
TEST(FieldCreationTest, LeavingTheLoopDuringACreationDiscardsTheField) {
  const uint16_t x = char_key('x');
  const uint16_t band[] = {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_RIGHT};
  const LeaveCase cases[] = {
      {"F3, cancel warning declined", {x, band[0], band[1], BIOS_KEY_F3, char_key('n'), BIOS_KEY_ENTER, BIOS_KEY_F2}},
      {"menu Quit, cancel warning declined",
       {x, band[0], band[1], BIOS_KEY_F10, char_key('q'), char_key('n'), BIOS_KEY_ENTER, BIOS_KEY_F2}},
      {"menu purGe, cancel warning declined",
       {x, band[0], band[1], BIOS_KEY_F10, char_key('g'), char_key('y'), char_key('n'), BIOS_KEY_ENTER, BIOS_KEY_F2}},
      {"F2", {x, band[0], band[1], BIOS_KEY_F2}},
  };
  for (const LeaveCase& c : cases) {
    FieldModesFixture f;
    for (uint16_t k : c.keys) f.backend.script({k});
    EXPECT_EQ(f.run(3, 5, {}), 0) << c.what;
    EXPECT_EQ(f.slots_in_use(), 0) << c.what;
    EXPECT_FALSE(f.d.edit.field_selected()) << c.what;
    EXPECT_TRUE(f.dialog.seen.empty()) << c.what;
    EXPECT_TRUE(f.screen.tones.empty()) << c.what;
    EXPECT_EQ(f.frame_text(-1, 3, 5, 3), "x  ") << c.what;
    EXPECT_EQ(f.frame_cell_at(-1, 3, 7), (Cell{' ', f.screen.colours.frame_text})) << c.what;
    EXPECT_EQ(f.d.tmpl.cells.kind(3, 6), CELL_EMPTY) << c.what;
  }
}

TEST(FieldCreationTest, NoFreeSlotShowsTheMaximumMessage) {
  FieldModesFixture f;
  for (int i = 0; i < MAX_FIELDS; ++i)
    f.add_field("F" + std::to_string(i), 1 + i / 20, 2 + i % 20, 1 + i / 20, 2 + i % 20);
  const FieldTable before = f.d.tmpl.fields;
  EXPECT_EQ(f.run(10, 10, {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_SPACE, BIOS_KEY_F3}), 1);
  // The box as Space was taken, centred for its longer line (53 characters).
  EXPECT_EQ(f.screen_row(1, 4).substr(13, 48), "   You have created the maximum number of fields");
  EXPECT_EQ(f.screen_row(1, 5).substr(13, 53), "Fields must be deleted before new ones can be created");
  EXPECT_EQ(f.screen_row(2, TITLE_ROW), centred(idle_title_text()));
  EXPECT_EQ(f.d.edit.selection, CELL_EMPTY);
  EXPECT_EQ(f.d.tmpl.fields.in_use, before.in_use);
  EXPECT_EQ(f.frame_cell_at(2, 10, 10), (Cell{' ', f.screen.colours.frame_text}));
}

}  // namespace
}  // namespace orq::gdn
