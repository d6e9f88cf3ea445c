// Tests of the template model: allocation, delete with renumbering, text
// under fields, fingerprints and the consistency checks of cell access.
#include "gdn/designer/template_model.h"

#include <gtest/gtest.h>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/field_release.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

// With slots 0 and 2 taken, the search has to stop at the gap in slot 1 rather than go on past the
// highest used slot. The leftovers planted in record 1 show whether the slot is reset as well as
// found.
TEST(TemplateModelTest, AllocationTakesLowestFreeSlotAndNoneWhenFull) {
  FieldTable t;
  t.in_use[0] = true;
  t.in_use[2] = true;
  t.records[1].name = "left over";
  t.records[1].keywording = Keywording::all;
  const std::optional<int> slot = allocate_slot(t);
  ASSERT_EQ(slot, 1);
  EXPECT_FALSE(t.in_use[1]);  // marked by the caller once committed
  // A reset text is present but empty. An absent one would fail this comparison, because an
  // optional without a value never equals a string.
  EXPECT_EQ(t.records[1].name, std::string());
  EXPECT_EQ(t.records[1].valid_chars, std::string());
  EXPECT_EQ(t.records[1].keywording, Keywording::none);
  EXPECT_EQ(t.records[1].prompt_with_name, 1);
  EXPECT_EQ(t.records[1].required, 0);

  t.in_use.fill(true);
  // The name planted in the last slot shows that a failed allocation resets nothing there.
  t.records[59].name = "last";
  EXPECT_FALSE(allocate_slot(t).has_value());
  EXPECT_EQ(t.records[59].name, "last");
}

// Removing slot 0 moves B from slot 1 to 0 and C from 2 to 1. Their rectangles stay put, so only
// the slot numbers stored in their cells change.
TEST(TemplateModelTest, DeletingSlotZeroRenumbersTheOthersInPlace) {
  DesignerFixture f;
  f.add_field("A", 1, 2, 1, 4);
  f.add_field("B", 3, 10, 4, 12);
  f.add_field("C", 6, 20, 6, 20);
  f.d.tmpl.fields.records[2].valid_chars = "0..9";
  draw_all_fields_and_text(f.d);
  // Taken after the drawing and before the deletion, so that the comparison at the end has the
  // drawn state to hold against.
  const Cell b_corner = f.frame_cell(3, 10);
  f.d.edit.selection = 0;
  delete_selected_field(f.d);

  // 255 is not below MAX_FIELDS, so the selection no longer names a slot.
  EXPECT_EQ(f.d.edit.selection, CELL_EMPTY);
  EXPECT_TRUE(f.d.tmpl.fields.in_use[0]);
  EXPECT_TRUE(f.d.tmpl.fields.in_use[1]);
  EXPECT_FALSE(f.d.tmpl.fields.in_use[2]);
  EXPECT_EQ(f.d.tmpl.fields.records[0].name, "B");
  EXPECT_EQ(f.d.tmpl.fields.records[1].name, "C");
  EXPECT_EQ(f.d.tmpl.fields.records[1].valid_chars, "0..9");
  // The slot C moved out of holds no text of it any more.
  EXPECT_FALSE(f.d.tmpl.fields.records[2].name.has_value());
  EXPECT_FALSE(f.d.tmpl.fields.records[2].valid_chars.has_value());
  for (int col = 2; col <= 4; ++col) EXPECT_EQ(f.d.tmpl.cells.kind(1, col), CELL_EMPTY);
  // Row 4, column 12 is the bottom right corner of B, which shows that the renumbering reaches the
  // far end of the rectangle.
  EXPECT_EQ(f.d.tmpl.cells.kind(4, 12), 0);
  EXPECT_EQ(f.d.tmpl.cells.ch(4, 12), 0);  // renumbered by a deletion
  EXPECT_EQ(f.d.tmpl.cells.kind(6, 20), 1);
  EXPECT_EQ(f.frame_cell(1, 2).ch, ' ');     // erased on the screen
  EXPECT_EQ(f.frame_cell(3, 10), b_corner);  // the others stay where they were
}

// A record moved into a slot takes its texts along: the record it came from
// (a slot's or one outside the table) holds none afterwards, and what the
// slot held comes back to the caller.
TEST(TemplateModelTest, MovingARecordLeavesNoTextBehind) {
  FieldTable t;
  t.records[3].name = "A";
  t.records[3].valid_chars = "0..9";
  t.records[3].keywording = Keywording::all;
  t.records[3].top = 7;
  t.records[1].name = "B";
  const FieldRecord displaced = move_record(t, t.records[3], 1);
  EXPECT_EQ(t.records[1].name, "A");
  EXPECT_EQ(t.records[1].valid_chars, "0..9");
  EXPECT_EQ(t.records[1].keywording, Keywording::all);
  EXPECT_EQ(t.records[1].top, 7);
  EXPECT_FALSE(t.records[3].name.has_value());
  EXPECT_FALSE(t.records[3].valid_chars.has_value());
  EXPECT_EQ(displaced.name, "B");

  FieldRecord outside = new_field_record();
  outside.name = "C";
  // Slot 5 was never filled, so the record handed back has no name.
  EXPECT_FALSE(move_record(t, outside, 5).name.has_value());
  EXPECT_EQ(t.records[5].name, "C");
  EXPECT_FALSE(outside.name.has_value());
  EXPECT_FALSE(outside.valid_chars.has_value());

  // Into its own slot: nothing changes, nothing comes back.
  EXPECT_FALSE(move_record(t, t.records[1], 1).name.has_value());
  // Source and destination are the same record here, so emptying the source as the last step would
  // wipe the field.
  EXPECT_EQ(t.records[1].name, "A");
  EXPECT_EQ(t.records[1].valid_chars, "0..9");
}

// The text covers columns 5 to 7 and the field columns 4 to 6. A and B are lost for good, since
// deleting the field empties its cells instead of bringing the text back; C in column 7 survives.
TEST(TemplateModelTest, TextUnderACommittedFieldIsGoneAfterItsDeletion) {
  DesignerFixture f;
  f.put_text(2, 5, "ABC");
  f.add_field("F", 2, 4, 2, 6);
  f.d.edit.selection = 0;
  delete_selected_field(f.d);
  for (int col = 4; col <= 6; ++col) EXPECT_EQ(f.d.tmpl.cells.kind(2, col), CELL_EMPTY) << col;
  EXPECT_EQ(f.d.tmpl.cells.kind(2, 7), CELL_TEXT);  // outside the field
}

// The fingerprint has only 16 bits, so two different templates can share a value. A change to the
// calculation could therefore fail one of these cases by mere collision.
TEST(TemplateModelTest, ChangeFingerprintSeesEveryParameterAndCell) {
  DesignerFixture f;
  f.add_field("F", 2, 4, 2, 6);
  f.put_text(5, 5, "x");
  const uint16_t base = change_fingerprint(f.d.tmpl);
  struct Case {
    const char* what;
    void (*change)(Template&);
  };
  const Case cases[] = {
      {"keywording", [](Template& t) { t.fields.records[0].keywording = Keywording::first; }},
      {"required", [](Template& t) { t.fields.records[0].required = 1; }},
      {"name", [](Template& t) { t.fields.records[0].name = "G"; }},
      {"valid chars", [](Template& t) { t.fields.records[0].valid_chars = "0..9"; }},
      {"rectangle", [](Template& t) { t.fields.records[0].right = 7; }},
      {"text cell", [](Template& t) { t.cells.set(5, 5, CELL_TEXT, 'y'); }},
      {"in-use mark", [](Template& t) { t.fields.in_use[1] = true; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up, so a difference can only come
    // from the one under test.
    Template t = f.d.tmpl;
    c.change(t);
    EXPECT_NE(change_fingerprint(t), base) << c.what;
  }
  // Slot 5 is not marked in use, so what its record holds must not count as a change.
  Template unused_slot = f.d.tmpl;
  unused_slot.fields.records[5].name = "not in use";
  EXPECT_EQ(change_fingerprint(unused_slot), base);
  // Equal arguments must give equal results; otherwise the inequality on the next line would prove
  // nothing about the third argument.
  EXPECT_EQ(field_fingerprint(f.d.tmpl, 0, 0), field_fingerprint(f.d.tmpl, 0, 0));
  EXPECT_NE(field_fingerprint(f.d.tmpl, 0, 0), field_fingerprint(f.d.tmpl, 0, 1));
}

TEST(TemplateModelTest, ClipboardCopyDuplicatesTheRecord) {
  DesignerFixture f;
  f.add_field("F", 2, 4, 3, 6);
  f.d.tmpl.fields.records[0].valid_chars = "A..Z";
  copy_to_clipboard(f.screen, f.d.clipboard, f.d.tmpl.fields.records[0]);
  // Renaming the source after the copy shows that the clipboard keeps a text of its own.
  f.d.tmpl.fields.records[0].name = "changed";
  EXPECT_EQ(f.d.clipboard.name, "F");
  EXPECT_EQ(f.d.clipboard.valid_chars, "A..Z");
  EXPECT_EQ(f.d.clipboard.bottom, 3);
}

struct ConsistencyCase {
  const char* what;
  // The full internal error number; the exit code carries only its low byte.
  int status;
  void (*act)(DesignerFixture&);
};

TEST(TemplateModelDeathTest, ConsistencyFailuresEndInTheirInternalErrors) {
  // Reads stop at the frame, so column 1 already fails, while writes are checked against the map
  // and fail only beyond row 20 or column 77.
  const ConsistencyCase cases[] = {
      {"kind at column 1", 3407, [](DesignerFixture& f) { cell_kind(f.screen, f.d.tmpl.cells, 1, 1); }},
      {"kind at row 21", 3407, [](DesignerFixture& f) { cell_kind(f.screen, f.d.tmpl.cells, 21, 5); }},
      {"char at column 78", 3408, [](DesignerFixture& f) { cell_char(f.screen, f.d.tmpl.cells, 3, 78); }},
      {"write at row 21", 3405, [](DesignerFixture& f) { set_cell(f.screen, f.d.tmpl.cells, 21, 2, CELL_TEXT, 'a'); }},
      {"write at column 78", 3405,
       [](DesignerFixture& f) { set_cell(f.screen, f.d.tmpl.cells, 1, 78, CELL_TEXT, 'a'); }},
      {"delete without field", 3404, [](DesignerFixture& f) { delete_selected_field(f.d); }},
      {"delete of a free slot", 3404,
       [](DesignerFixture& f) {
         // Slot 3 is a valid number, but nothing has marked it in use in a new fixture.
         f.d.edit.selection = 3;
         delete_selected_field(f.d);
       }},
      {"release without field", 3414, [](DesignerFixture& f) { release_field(f.d, 0); }},
      {"copy without name", 3413,
       [](DesignerFixture& f) { copy_to_clipboard(f.screen, f.d.clipboard, new_field_record()); }},
  };
  for (const ConsistencyCase& c : cases) {
    // The statement runs in a child process, which is why the fixture is built inside it. A call
    // that returns normally fails the case. The low bytes keep the errors apart: 3407 gives 79,
    // 3408 gives 80 and 3405 gives 77.
    EXPECT_EXIT(
        {
          DesignerFixture f;
          f.backend.script({BIOS_KEY_SPACE});
          c.act(f);
        },
        testing::ExitedWithCode(c.status & 0xFF), "")
        << c.what;
  }
}

TEST(TemplateModelTest, SetCellAcceptsColumnOneOfTheMap) {
  DesignerFixture f;
  set_cell(f.screen, f.d.tmpl.cells, 20, 1, CELL_TEXT, 'z');
  // Read through the unchecked accessor, because cell_kind would end the program with 3407 at
  // column 1.
  EXPECT_EQ(f.d.tmpl.cells.kind(20, 1), CELL_TEXT);
  // Row 20 has 19 rows of 77 cells in front of it, so its first cell starts at byte 2926 and its
  // character is at 2927.
  EXPECT_EQ(f.d.tmpl.cells.bytes[(19 * 77) * 2 + 1], 'z');
}

}  // namespace
}  // namespace orq::gdn
