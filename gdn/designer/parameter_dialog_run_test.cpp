// Tests of the parameter dialog run with a scripted dialog: the name already
// in use, the cancel warning after a change, commit and restore, Enter on a
// field, the dialog's placement and the unnamed committed field.
#include "gdn/designer/parameter_dialog_run.h"

#include <gtest/gtest.h>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_modes_fixture.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

struct NameCase {
  const char* what;
  int row, col;                 // the cursor at the start
  std::vector<uint16_t> start;  // the keys that open the dialog
  int slot;                     // the slot the dialog works on
};

// Fields "A" (slot 0) and "B" (slot 1) are in use. Saving under the name A
// brings the message and the dialog again; the second name is kept.
TEST(ParameterDialogRunTest, NameInUseIsRefusedOnSave) {
  const NameCase cases[] = {
      {"new field", 3, 5, {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_ENTER}, 2},
      {"Enter on a field", 5, 6, {BIOS_KEY_ENTER}, 1},
  };
  for (const NameCase& c : cases) {
    FieldModesFixture f;
    f.add_field("A", 1, 2, 1, 3);
    f.add_field("B", 5, 5, 5, 8);
    f.dialog.turns = {save_named("A"), save_named("C")};
    for (uint16_t k : c.start) f.backend.script({k});
    EXPECT_EQ(f.run(c.row, c.col, {BIOS_KEY_SPACE, BIOS_KEY_F2}), 0) << c.what;
    // The box as Space was taken, centred for its longer line (41
    // characters), over a status line and key labels drawn again.
    const int box = static_cast<int>(c.start.size());
    EXPECT_EQ(f.screen_row(box, 4).substr(19, 37), "    This field name is already in use") << c.what;
    EXPECT_EQ(f.screen_row(box, 5).substr(19, 41), "Please choose another name for this field") << c.what;
    EXPECT_EQ(f.screen_row(box, STATUS_ROW).substr(0, 4), "  Ln") << c.what;
    EXPECT_EQ(f.screen_row(box, LABEL_ROW).substr(0, 6), "F1Help") << c.what;
    ASSERT_EQ(f.dialog.seen.size(), 2u) << c.what;
    EXPECT_EQ(f.dialog.seen[1].record.name, "A") << c.what;  // the dialog goes on from what was entered
    EXPECT_EQ(f.record(c.slot).name, "C") << c.what;
    EXPECT_TRUE(f.in_use(c.slot)) << c.what;
    EXPECT_EQ(f.record(0).name, "A") << c.what;
  }
}

// Cancelling with a name that another field has brings no name message:
// only the cancel warning, since the name changed, and Y restores it.
TEST(ParameterDialogRunTest, CancelWithANameInUseOnlyAsksTheCancelWarning) {
  FieldModesFixture f;
  f.add_field("A", 1, 2, 1, 3);
  f.dialog.turns = {{[](FieldRecord& r) { r.name = "A"; }, DialogExit::cancel}};
  // Frames: 0 Ctrl [, 1 Enter, 2 y, 3 Esc, 4 F3.
  EXPECT_EQ(f.run(3, 5, {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_ENTER, char_key('y'), BIOS_KEY_ESC, BIOS_KEY_F3}), 1);
  EXPECT_EQ(f.screen_row(2, 12).substr(7, 67), "Warning:  you have asked to cancel the changes which you just made.");
  EXPECT_EQ(f.screen_row(2, 13).substr(7, 67), "Did you really intend to do this?  Press 'Y' for YES or 'N' for NO.");
  EXPECT_FALSE(f.screen.clock_suppressed);
  EXPECT_EQ(f.dialog.seen.size(), 1u);
  EXPECT_EQ(f.screen_row(3, TITLE_ROW), centred(CREATING_TITLE_TEXT));  // still creating
  EXPECT_EQ(f.slots_in_use(), 1);
  EXPECT_FALSE(f.record(1).name.has_value());  // Esc then freed the restored empty name
}

struct CancelCase {
  const char* what;
  uint16_t answer;        // to the cancel warning
  size_t dialogs;         // dialog runs
  Keywording keywording;  // the field's keywording afterwards
};

// Enter on a field: a change left with Cancel asks the cancel warning; Y
// puts the field back as it was, N runs the dialog again with the change.
TEST(ParameterDialogRunTest, CancelAfterAChangeAsksFirst) {
  const CancelCase cases[] = {
      {"Y restores", char_key('Y'), 1, Keywording::none},
      {"Esc restores", BIOS_KEY_ESC, 1, Keywording::none},
      {"N goes back to the dialog", char_key('n'), 2, Keywording::first},
  };
  for (const CancelCase& c : cases) {
    FieldModesFixture f;
    f.add_field("A", 3, 5, 3, 9);
    f.dialog.turns = {{[](FieldRecord& r) {
                         r.keywording = Keywording::first;
                         r.valid_chars = "abc";
                       },
                       DialogExit::cancel}};
    if (c.dialogs == 2) f.dialog.turns.push_back(save_unchanged());
    EXPECT_EQ(f.run(3, 6, {BIOS_KEY_ENTER, c.answer, BIOS_KEY_F2}), 0) << c.what;
    ASSERT_EQ(f.dialog.seen.size(), c.dialogs) << c.what;
    EXPECT_EQ(f.dialog.seen[0].height, 1) << c.what;
    EXPECT_EQ(f.dialog.seen[0].width, 5) << c.what;
    EXPECT_EQ(f.record(0).keywording, c.keywording) << c.what;
    EXPECT_EQ(f.record(0).valid_chars, c.dialogs == 2 ? "abc" : "") << c.what;
    EXPECT_EQ(f.record(0).name, "A") << c.what;
    EXPECT_TRUE(f.in_use(0)) << c.what;
    EXPECT_EQ(f.screen_row(2, LABEL_ROW).substr(0, 6), "F1Help") << c.what;
    EXPECT_EQ(f.screen_row(2, STATUS_ROW).substr(STATUS_TEXT_COL, 17), "TEMPLATE:TEMPLATE") << c.what;
  }
}

TEST(ParameterDialogRunTest, CancelWithoutAChangeAsksNothing) {
  FieldModesFixture f;
  f.add_field("A", 3, 5, 3, 9);
  f.dialog.turns = {cancel_unchanged()};
  EXPECT_EQ(f.run(3, 6, {BIOS_KEY_ENTER, BIOS_KEY_F3}), 1);
  EXPECT_EQ(f.dialog.seen.size(), 1u);
  EXPECT_TRUE(f.in_use(0));
}

TEST(ParameterDialogRunTest, DialogPlacement) {
  struct Case {
    int top, left, row, col;
  };
  const Case cases[] = {{1, 2, 10, 17}, {12, 20, 10, 17}, {13, 20, 2, 17}, {12, 21, 10, 1}, {20, 77, 2, 1}};
  for (const Case& c : cases) {
    EditState e;
    place_dialog(e, c.top, c.left);
    EXPECT_EQ(e.dialog_row, c.row) << c.top << "," << c.left;
    EXPECT_EQ(e.dialog_col, c.col) << c.top << "," << c.left;
  }
}

TEST(ParameterDialogRunDeathTest, ACommittedFieldWithoutANameEndsTheProgram) {
  EXPECT_EXIT(
      {
        FieldModesFixture f;
        f.dialog.turns = {save_unchanged()};
        f.run(3, 5, {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_ENTER, BIOS_KEY_SPACE});
      },
      testing::ExitedWithCode(3412 & 0xFF), "");
}

}  // namespace
}  // namespace orq::gdn
