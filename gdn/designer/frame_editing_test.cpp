// Tests of frame text editing and cursor movement in idle mode, key by key
// through the idle key handler.
#include "gdn/designer/frame_editing.h"

#include <gtest/gtest.h>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

// Every key must leave the designer idle, so a key that starts another mode fails here.
void press(DesignerFixture& f, std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) EXPECT_EQ(idle_key(f.d, k), Mode::idle);
}

// The step through uint8_t keeps characters from 0x80 up from being sign-extended into the scan
// code byte.
uint16_t ch(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

// Puts the cursor down without a move, so the selection has to be set here from the cell's kind: a
// field's slot number, CELL_TEXT or CELL_EMPTY. Nothing is redrawn; a test that needs a highlight
// draws it itself.
void place(DesignerFixture& f, int row, int col) {
  f.d.edit.row = row;
  f.d.edit.col = col;
  f.d.edit.selection = f.d.tmpl.cells.kind(row, col);
}

TEST(FrameEditingTest, CursorMovesAndWraps) {
  struct Case {
    int row, col;
    uint16_t key;
    int want_row, want_col;
  };
  // The frame spans rows 1 to 20 and columns 2 to 77. Left from 5,2 wraps to 4,77, but Backspace
  // there stays put. Enter in row 20 has no next row and only returns to column 2.
  const Case cases[] = {
      {5, 2, BIOS_KEY_LEFT, 4, 77},       {1, 2, BIOS_KEY_LEFT, 1, 2},        {5, 77, BIOS_KEY_RIGHT, 6, 2},
      {20, 77, BIOS_KEY_RIGHT, 20, 77},   {1, 9, BIOS_KEY_UP, 1, 9},          {20, 9, BIOS_KEY_DOWN, 20, 9},
      {7, 40, BIOS_KEY_HOME, 7, 2},       {7, 40, BIOS_KEY_END, 7, 77},       {7, 40, BIOS_KEY_CTRL_HOME, 1, 40},
      {7, 40, BIOS_KEY_CTRL_END, 20, 40}, {7, 40, BIOS_KEY_ENTER, 8, 2},      {20, 40, BIOS_KEY_ENTER, 20, 2},
      {5, 2, BIOS_KEY_BACKSPACE, 5, 2},   {4, 77, BIOS_KEY_BACKSPACE, 4, 76},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps tones and cursor state of one key out of the next.
    DesignerFixture f;
    place(f, c.row, c.col);
    press(f, {c.key});
    EXPECT_EQ(f.d.edit.row, c.want_row) << c.row << "," << c.col << " key " << std::hex << c.key;
    EXPECT_EQ(f.d.edit.col, c.want_col) << c.row << "," << c.col << " key " << std::hex << c.key;
    EXPECT_TRUE(f.screen.tones.empty());  // refused steps make no sound
  }
}

TEST(FrameEditingTest, TypingOverwritesAndWraps) {
  DesignerFixture f;
  // A fills column 76 and B column 77, the last of the row, after which the cursor wraps to 2,2.
  place(f, 1, 76);
  press(f, {ch('A'), ch('B')});
  EXPECT_EQ(f.d.tmpl.cells.kind(1, 76), CELL_TEXT);
  EXPECT_EQ(f.d.tmpl.cells.ch(1, 76), 'A');
  EXPECT_EQ(f.d.tmpl.cells.ch(1, 77), 'B');
  EXPECT_EQ(f.frame_cell(1, 77), (Cell{'B', f.screen.colours.frame_text}));
  EXPECT_EQ(f.d.edit.row, 2);
  EXPECT_EQ(f.d.edit.col, 2);

  // In the last cell the cursor cannot advance, so all three keys overwrite 20,77 and the last one
  // stays. Of 0x15E9 only the low byte 0xE9 is stored.
  place(f, 20, 77);
  press(f, {ch('x'), ch('y'), static_cast<uint16_t>(0x1500 | 0xE9)});  // any scan code
  EXPECT_EQ(f.d.tmpl.cells.ch(20, 77), 0xE9);
  EXPECT_EQ(f.d.edit.col, 77);

  // This cell still holds the A typed above.
  place(f, 1, 76);
  press(f, {BIOS_KEY_SPACE});  // a blank empties the cell
  EXPECT_EQ(f.d.tmpl.cells.kind(1, 76), CELL_EMPTY);
  EXPECT_EQ(f.d.tmpl.cells.ch(1, 76), 0);
  EXPECT_EQ(f.frame_cell(1, 76).ch, ' ');
}

TEST(FrameEditingTest, KeysThatTypeNothingSoundBadkey) {
  struct Case {
    const char* what;
    uint16_t key;
    bool on_field;
  };
  // 240 is the first code above the typeable range 32..239. The letter is refused for its place,
  // column 12 inside the field at columns 10 to 14.
  const Case cases[] = {
      {"character 240", 0x00F0, false},         {"character 255", 0x00FF, false}, {"Esc", BIOS_KEY_ESC, false},
      {"letter inside a field", ch('q'), true}, {"Tab", BIOS_KEY_TAB, false},     {"PgUp", BIOS_KEY_PAGE_UP, false},
  };
  for (const Case& c : cases) {
    DesignerFixture f;
    f.add_field("F", 3, 10, 3, 14);
    place(f, 3, c.on_field ? 12 : 20);
    const uint16_t before = f.d.tmpl.cells.kind(3, 20);
    press(f, {c.key});
    // Comparing the whole list also proves that the key sounded just once.
    EXPECT_EQ(signals_sounded(f.screen), std::vector<uint16_t>{BADKEY_PITCH}) << c.what;
    EXPECT_EQ(f.d.tmpl.cells.kind(3, 20), before) << c.what;
    EXPECT_EQ(f.d.edit.col, c.on_field ? 12 : 20) << c.what;
  }
}

TEST(FrameEditingTest, DelPullsTheRowUpToTheNextField) {
  DesignerFixture f;
  // ABC fills columns 10 to 12. Del at 10 moves B and C one column left and empties column 12,
  // while the cursor stays.
  f.put_text(4, 10, "ABC");
  place(f, 4, 10);
  press(f, {BIOS_KEY_DELETE});
  EXPECT_EQ(f.d.tmpl.cells.ch(4, 10), 'B');
  EXPECT_EQ(f.d.tmpl.cells.ch(4, 11), 'C');
  EXPECT_EQ(f.d.tmpl.cells.kind(4, 12), CELL_EMPTY);
  EXPECT_EQ(f.frame_cell(4, 10).ch, 'B');
  EXPECT_EQ(f.d.edit.col, 10);

  DesignerFixture g;
  g.put_text(4, 10, "AB");
  // The field is a wall at column 12: only B moves, from 11 to 10, and column 11 empties. The kind
  // 0 expected below is the slot number of the first field added.
  g.add_field("F", 4, 12, 5, 14);
  g.put_text(4, 20, "Z");
  place(g, 4, 10);
  press(g, {BIOS_KEY_DELETE});
  EXPECT_EQ(g.d.tmpl.cells.ch(4, 10), 'B');
  EXPECT_EQ(g.d.tmpl.cells.kind(4, 11), CELL_EMPTY);
  EXPECT_EQ(g.d.tmpl.cells.kind(4, 12), 0);  // the field untouched
  EXPECT_EQ(g.d.tmpl.cells.ch(4, 20), 'Z');  // nothing pulled across it

  DesignerFixture h;
  // Del on the empty column 75 still pulls: X and Y move from 76 and 77 to 75 and 76, and the
  // row's last cell empties.
  h.put_text(6, 76, "XY");
  place(h, 6, 75);
  press(h, {BIOS_KEY_DELETE});
  EXPECT_EQ(h.d.tmpl.cells.ch(6, 75), 'X');
  EXPECT_EQ(h.d.tmpl.cells.ch(6, 76), 'Y');
  EXPECT_EQ(h.d.tmpl.cells.kind(6, 77), CELL_EMPTY);

  DesignerFixture on_field;
  on_field.add_field("F", 4, 12, 4, 14);
  place(on_field, 4, 13);
  press(on_field, {BIOS_KEY_DELETE});
  // Del inside a field sounds the refusal pitch, not the one for keys that type nothing.
  EXPECT_EQ(signals_sounded(on_field.screen), std::vector<uint16_t>{REFUSE_PITCH});
}

TEST(FrameEditingTest, BackspaceRemovesTextAndLeavesTheField) {
  DesignerFixture f;
  f.put_text(3, 5, "ab");
  // The cursor stands just after the b in column 6, so Backspace steps back onto it and empties
  // that cell.
  place(f, 3, 7);
  press(f, {BIOS_KEY_BACKSPACE});
  EXPECT_EQ(f.d.edit.col, 6);
  EXPECT_EQ(f.d.tmpl.cells.kind(3, 6), CELL_EMPTY);
  EXPECT_EQ(f.d.tmpl.cells.ch(3, 5), 'a');
  EXPECT_EQ(f.d.edit.selection, CELL_EMPTY);

  // From a field onto an empty cell: the field goes dim and is no longer
  // selected, so Ctrl D cannot reach it.
  DesignerFixture g;
  g.add_field("F", 3, 10, 3, 12);
  draw_all_fields_and_text(g.d);
  place(g, 3, 10);
  // Since place draws nothing, the field is brightened by hand; otherwise the dim colour expected
  // below would hold even if the move had not redrawn it.
  draw_field(g.d, g.d.tmpl.fields.records[0], g.screen.colours.frame_bright);
  press(g, {BIOS_KEY_BACKSPACE});
  EXPECT_EQ(g.d.edit.col, 9);
  EXPECT_FALSE(g.d.edit.field_selected());
  EXPECT_EQ(g.frame_cell(3, 11).attr, g.screen.colours.frame_text);
  press(g, {BIOS_KEY_CTRL_D});
  EXPECT_TRUE(g.d.tmpl.fields.in_use[0]);
}

TEST(FrameEditingTest, MovingOntoAFieldSelectsAndBrightensIt) {
  DesignerFixture f;
  f.add_field("F", 2, 5, 2, 8);
  draw_all_fields_and_text(f.d);
  place(f, 1, 6);
  press(f, {BIOS_KEY_DOWN});
  EXPECT_EQ(f.d.edit.selection, 0);
  // Column 5 is checked although the cursor lands on column 6, which shows that the highlight
  // reaches beyond the cursor's own cell.
  EXPECT_EQ(f.frame_cell(2, 5).attr, f.screen.colours.frame_bright);
  press(f, {BIOS_KEY_END});  // leaves the field in one move
  EXPECT_EQ(f.d.edit.col, 77);
  EXPECT_EQ(f.d.edit.selection, CELL_EMPTY);
  EXPECT_EQ(f.frame_cell(2, 8).attr, f.screen.colours.frame_text);
}

}  // namespace
}  // namespace orq::gdn
