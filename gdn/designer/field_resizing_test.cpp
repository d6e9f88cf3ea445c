// Tests of resizing mode through the design run on the scripted test screen:
// the corner that moves, the type adjustment after a new size, Enter with
// the dialog cancelled over frame text, and the end of the design loop
// during a resize.
#include "gdn/designer/field_resizing.h"

#include <gtest/gtest.h>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_modes_fixture.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

std::string status_of(const FieldModesFixture& f, int frame) {
  std::string s = f.screen_row(frame, STATUS_ROW).substr(STATUS_TEXT_COL, STATUS_TEXT_WIDTH);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct CornerCase {
  const char* what;
  int row, col;                // the cursor on the field when Ctrl ] is pressed
  int corner_row, corner_col;  // where the cursor goes
  std::vector<uint16_t> keys;  // between Ctrl ] and Enter
  std::array<int, 4> want;     // the new rectangle
};

// The field covers rows 5..6 and columns 10..14.
TEST(FieldResizingTest, TheCornerNearestTheCursorMoves) {
  const CornerCase cases[] = {
      {"lower row, right half", 6, 13, 6, 14, {BIOS_KEY_DOWN}, {5, 10, 7, 14}},
      {"lower row, left half", 6, 11, 6, 10, {BIOS_KEY_DOWN, BIOS_KEY_LEFT}, {5, 9, 7, 14}},
      {"upper row, middle column", 5, 12, 5, 14, {BIOS_KEY_UP}, {4, 10, 6, 14}},
      {"upper row, left column", 5, 10, 5, 10, {BIOS_KEY_UP, BIOS_KEY_RIGHT}, {4, 11, 6, 14}},
  };
  for (const CornerCase& c : cases) {
    FieldModesFixture f;
    f.add_field("F", 5, 10, 6, 14);
    f.dialog.turns = {save_unchanged()};
    f.backend.script({BIOS_KEY_CTRL_RIGHT_BRACKET});
    for (uint16_t k : c.keys) f.backend.script({k});
    EXPECT_EQ(f.run(c.row, c.col, {BIOS_KEY_ENTER, BIOS_KEY_F2}), 0) << c.what;
    // Right after Ctrl ]: the whole field as a band, the cursor on its corner.
    const Frame& started = f.backend.frames.at(1);
    EXPECT_EQ(started.cursor.row, c.corner_row + 1) << c.what;
    EXPECT_EQ(started.cursor.col, c.corner_col) << c.what;
    EXPECT_EQ(f.screen_row(1, TITLE_ROW), centred(RESIZING_TITLE_TEXT)) << c.what;
    EXPECT_EQ(status_of(f, 1), "*Resizing Field*    Size:  2x5") << c.what;
    EXPECT_EQ(f.frame_cell_at(1, 5, 10), (Cell{250, f.screen.colours.frame_reverse})) << c.what;
    // As Enter was taken the status showed the new size.
    const int enter = 1 + static_cast<int>(c.keys.size());
    const int height = c.want[2] - c.want[0] + 1, width = c.want[3] - c.want[1] + 1;
    EXPECT_EQ(status_of(f, enter), "*Resizing Field*    Size:  " + std::to_string(height) + "x" + std::to_string(width))
        << c.what;

    EXPECT_EQ(rect_of(f.record(0)), c.want) << c.what;
    ASSERT_EQ(f.dialog.seen.size(), 1u) << c.what;
    EXPECT_EQ(f.dialog.seen[0].height, height) << c.what;
    EXPECT_EQ(f.dialog.seen[0].width, width) << c.what;
    EXPECT_EQ(rect_of(f.dialog.seen[0].record), c.want) << c.what;
    for (int row = 4; row <= 7; ++row) {
      for (int col = 9; col <= 14; ++col) {
        const bool inside = row >= c.want[0] && row <= c.want[2] && col >= c.want[1] && col <= c.want[3];
        EXPECT_EQ(f.d.tmpl.cells.kind(row, col), inside ? 0 : CELL_EMPTY) << c.what << " at " << row << "," << col;
      }
    }
    // The committed field, bright, with its corners.
    EXPECT_EQ(f.frame_cell_at(-1, c.want[0], c.want[1]), (Cell{'[', f.screen.colours.frame_bright})) << c.what;
    EXPECT_EQ(f.frame_cell_at(-1, c.want[2], c.want[3]), (Cell{']', f.screen.colours.frame_bright})) << c.what;
  }
}

struct TypeCase {
  const char* what;
  FieldType type;
  int right;                   // the field is row 3 from column 10 to here
  std::vector<uint16_t> keys;  // between Ctrl ] and Enter; the cursor starts on column 12
  FieldType want_type;
  int dialogs;  // dialog runs (and type_changed calls)
};

TEST(FieldResizingTest, NewSizesAdjustTheType) {
  const TypeCase cases[] = {
      {"Numeric to the same size", FieldType::numeric, 13, {}, FieldType::numeric, 0},
      {"Numeric to another one-row size", FieldType::numeric, 13, {BIOS_KEY_RIGHT}, FieldType::numeric, 1},
      {"Numeric to two rows", FieldType::numeric, 13, {BIOS_KEY_DOWN}, FieldType::character, 1},
      {"Date of 8 columns made 5",
       FieldType::date,
       17,
       {BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT},
       FieldType::character,
       1},
      {"Date of 8 columns made 9", FieldType::date, 17, {BIOS_KEY_LEFT}, FieldType::date, 1},
      {"Name (last, first) of 4 columns made 3",
       FieldType::name_last_first,
       13,
       {BIOS_KEY_LEFT},
       FieldType::character,
       1},
      {"Name (first last) of 4 columns made 3",
       FieldType::name_first_last,
       13,
       {BIOS_KEY_LEFT},
       FieldType::name_first_last,
       1},
  };
  for (const TypeCase& c : cases) {
    FieldModesFixture f;
    f.add_field("N", 3, 10, 3, c.right);
    f.d.tmpl.fields.records[0].type = c.type;
    f.d.tmpl.fields.records[0].valid_chars = "0..9";
    if (c.dialogs > 0) f.dialog.turns = {save_unchanged()};
    f.backend.script({BIOS_KEY_CTRL_RIGHT_BRACKET});
    for (uint16_t k : c.keys) f.backend.script({k});
    EXPECT_EQ(f.run(3, 12, {BIOS_KEY_ENTER, BIOS_KEY_F2}), 0) << c.what;
    EXPECT_EQ(f.record(0).type, c.want_type) << c.what;
    EXPECT_EQ(f.dialog.seen.size(), static_cast<size_t>(c.dialogs)) << c.what;
    // type_changed runs once before the dialog, on the adjusted type.
    EXPECT_EQ(f.dialog.type_changes, std::vector<FieldType>(static_cast<size_t>(c.dialogs), c.want_type)) << c.what;
    if (c.dialogs > 0) {
      EXPECT_EQ(f.dialog.seen[0].record.type, c.want_type) << c.what;
    }
    EXPECT_EQ(f.screen_row(1 + static_cast<int>(c.keys.size()) + 1, TITLE_ROW), centred(idle_title_text())) << c.what;
  }
}

// A resize over frame text whose dialog is cancelled leaves the template
// exactly as it was: the old rectangle, the old parameters (the type the
// new size had changed included), and the map with its text.
TEST(FieldResizingTest, CancelAfterAResizeOverTextChangesNothing) {
  FieldModesFixture f;
  f.add_field("N", 3, 10, 3, 13);
  FieldRecord& r = f.d.tmpl.fields.records[0];
  r.type = FieldType::numeric;
  r.alignment = Alignment::decimal2;
  r.valid_chars = "0..9";
  f.put_text(4, 9, "ABCDEF");
  f.put_text(3, 14, "Z");
  // What the real type_changed does for Character: no Decimal 2, empty list.
  f.dialog.on_type_changed = [](FieldRecord& rec) {
    rec.alignment = Alignment::none;
    rec.valid_chars = "";
  };
  f.dialog.turns = {cancel_unchanged()};
  const CellMap map_before = f.d.tmpl.cells;
  FieldRecord record_before;
  duplicate_record(record_before, r);
  const uint16_t fingerprint_before = change_fingerprint(f.d.tmpl);
  // Frames: 0 Ctrl ], 1 Down, 2 Right, 3 Enter, 4 Esc, 5 F2.
  EXPECT_EQ(
      f.run(3, 12,
            {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_DOWN, BIOS_KEY_RIGHT, BIOS_KEY_ENTER, BIOS_KEY_ESC, BIOS_KEY_F2}),
      0);
  // A release would ask nothing: the change fingerprint is the same.
  EXPECT_EQ(change_fingerprint(f.d.tmpl), fingerprint_before);
  ASSERT_EQ(f.dialog.seen.size(), 1u);
  EXPECT_EQ(f.dialog.seen[0].record.type, FieldType::character);
  EXPECT_EQ(f.dialog.seen[0].height, 2);
  EXPECT_EQ(f.dialog.seen[0].width, 5);
  EXPECT_EQ(f.dialog.seen[0].dialog_row, 10);
  EXPECT_EQ(f.dialog.seen[0].dialog_col, 17);

  // Still resizing after the cancelled dialog: the new rectangle as dots.
  EXPECT_EQ(f.screen_row(4, TITLE_ROW), centred(RESIZING_TITLE_TEXT));
  for (int row = 3; row <= 4; ++row) {
    for (int col = 10; col <= 14; ++col) {
      EXPECT_EQ(f.frame_cell_at(4, row, col), (Cell{250, f.screen.colours.frame_reverse})) << row << "," << col;
    }
  }
  EXPECT_EQ(f.screen_row(4, STATUS_ROW).substr(0, 4), "  Ln");
  EXPECT_EQ(f.screen_row(4, LABEL_ROW).substr(0, 6), "F1Help");

  EXPECT_TRUE(f.d.tmpl.cells.bytes == map_before.bytes);
  EXPECT_EQ(rect_of(r), rect_of(record_before));
  EXPECT_EQ(r.type, FieldType::numeric);
  EXPECT_EQ(r.alignment, Alignment::decimal2);
  EXPECT_EQ(r.valid_chars, "0..9");
  EXPECT_EQ(r.name, "N");
  EXPECT_TRUE(f.in_use(0));

  // Esc: the text shows again, the field at its old size, the cursor back.
  const uint8_t text = f.screen.colours.frame_text;
  EXPECT_EQ(f.frame_text(5, 4, 9, 6), "ABCDEF");
  EXPECT_EQ(f.frame_cell_at(5, 4, 12), (Cell{'D', text}));
  EXPECT_EQ(f.frame_cell_at(5, 3, 14), (Cell{'Z', text}));
  EXPECT_EQ(f.frame_text(5, 3, 10, 4), "[\xFA\xFA]");
  EXPECT_EQ(f.frame_cell_at(5, 3, 10).attr, f.screen.colours.frame_bright);
  EXPECT_EQ(f.backend.frames[5].cursor.row, 4);
  EXPECT_EQ(f.backend.frames[5].cursor.col, 12);
  EXPECT_EQ(f.screen_row(5, TITLE_ROW), centred(idle_title_text()));
}

TEST(FieldResizingTest, LeavingTheLoopDuringAResizeKeepsTheOldSize) {
  FieldModesFixture f;
  f.add_field("F", 3, 10, 3, 13);
  f.put_text(4, 10, "ABCD");
  const CellMap map_before = f.d.tmpl.cells;
  EXPECT_EQ(f.run(3, 11, {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_DOWN, BIOS_KEY_F2}), 0);
  EXPECT_EQ(rect_of(f.record(0)), (std::array<int, 4>{3, 10, 3, 13}));
  EXPECT_TRUE(f.d.tmpl.cells.bytes == map_before.bytes);
  EXPECT_EQ(f.frame_text(-1, 4, 10, 4), "ABCD");
  EXPECT_EQ(f.d.edit.row, 3);
  EXPECT_EQ(f.d.edit.col, 11);
  EXPECT_TRUE(f.dialog.seen.empty());
}

}  // namespace
}  // namespace orq::gdn
