// Tests of copy, cut and paste through the design run on the scripted test
// screen: the four refusals of paste with their boxes, the frame's edges,
// paste over text accepted and cancelled, cut and paste moving a field to
// the end of the sequence, the name check of a second paste, and the dialog
// placed from the paste position.
#include "gdn/designer/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_modes_fixture.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

using Keys = std::vector<uint16_t>;

// The arrow keys that take the cursor from one frame cell to another.
Keys moves(int from_row, int from_col, int to_row, int to_col) {
  Keys k;
  for (int r = from_row; r < to_row; ++r) k.push_back(BIOS_KEY_DOWN);
  for (int r = from_row; r > to_row; --r) k.push_back(BIOS_KEY_UP);
  for (int c = from_col; c < to_col; ++c) k.push_back(BIOS_KEY_RIGHT);
  for (int c = from_col; c > to_col; --c) k.push_back(BIOS_KEY_LEFT);
  return k;
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the design from (row, col) with the keys; the scripted dialog must
// have played all its turns.
int run_keys(FieldModesFixture& f, int row, int col, const Keys& keys) {
  f.d.edit.row = row;
  f.d.edit.col = col;
  for (uint16_t k : keys) f.backend.script({k});
  const int result = design_run(f.d);
  EXPECT_EQ(f.backend.keys_left(), 0u) << "keys left over";
  EXPECT_TRUE(f.dialog.turns.empty()) << "dialog turns left over";
  return result;
}

// The frame taken at the first key of `key` from `from` on.
size_t frame_of(const Keys& keys, uint16_t key, size_t from = 0) {
  for (size_t i = from; i < keys.size(); ++i) {
    if (keys[i] == key) return i;
  }
  ADD_FAILURE() << "no such key";
  return 0;
}

struct Refusal {
  const char* what;
  std::vector<std::array<int, 4>> fields;  // fields in use; the first is copied
  int to_row, to_col;                      // where Ctrl A is pressed
  std::vector<std::string> message;
};

std::vector<std::array<int, 4>> sixty_fields() {
  std::vector<std::array<int, 4>> all;
  for (int i = 0; i < MAX_FIELDS; ++i) all.push_back({1 + i / 20, 2 + 2 * (i % 20), 1 + i / 20, 2 + 2 * (i % 20)});
  return all;
}

// Each refusal shows its box, leaves the template as it was and the screen
// as it was before Ctrl A once the box is gone; the dialog never opens.
TEST(ClipboardTest, PasteRefusalsShowTheirBoxAndChangeNothing) {
  const std::vector<std::string> no_room = {"The field in the clipboard will not fit in the frame"};
  const std::vector<std::string> overlap = {"The field in the clipboard would overlap an existing field"};
  const Refusal cases[] = {
      {"before any copy",
       {},
       5,
       5,
       {"There is nothing to PASTE into your", "text,  because nothing has yet been",
        "CUT or COPIED  into the  clipboard."}},
      {"3 x 10 at row 19", {{2, 5, 4, 14}}, 19, 30, no_room},
      {"1 x 10 at column 69", {{2, 5, 2, 14}}, 10, 69, no_room},
      {"on a field", {{2, 5, 2, 14}, {8, 40, 9, 44}}, 9, 42, overlap},
      {"over the corner of a field", {{2, 5, 2, 14}, {10, 20, 12, 25}}, 12, 12, overlap},
      {"on the copied field itself", {{2, 5, 2, 14}}, 2, 8, overlap},
      {"all sixty slots in use",
       sixty_fields(),
       10,
       10,
       {"   You have created the maximum number of fields", "Fields must be deleted before new ones can be created"}},
  };
  for (const Refusal& c : cases) {
    FieldModesFixture f;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      const std::array<int, 4>& r = c.fields[i];
      f.add_field("F" + std::to_string(i), r[0], r[1], r[2], r[3]);
    }
    const int start_row = c.fields.empty() ? 1 : c.fields[0][0];
    const int start_col = c.fields.empty() ? 2 : c.fields[0][1];
    const uint16_t f0 = change_fingerprint(f.d.tmpl);
    const Keys paste_keys = {BIOS_KEY_CTRL_A, BIOS_KEY_SPACE, BIOS_KEY_F2};
    const Keys keys = c.fields.empty()
                          ? paste_keys
                          : Keys{BIOS_KEY_CTRL_C} + moves(start_row, start_col, c.to_row, c.to_col) + paste_keys;
    EXPECT_EQ(run_keys(f, start_row, start_col, keys), 0) << c.what;
    const size_t paste = frame_of(keys, BIOS_KEY_CTRL_A);
    // The box as Space was taken: row 3, centred for its longest line.
    size_t longest = 0;
    for (const std::string& line : c.message) longest = std::max(longest, line.size());
    const size_t col = (76 - longest) / 2 + 2;
    for (size_t i = 0; i < c.message.size(); ++i) {
      EXPECT_EQ(f.screen_row(static_cast<int>(paste + 1), 4 + static_cast<int>(i)).substr(col, c.message[i].size()),
                c.message[i])
          << c.what;
    }
    EXPECT_TRUE(f.backend.frames[paste + 2].cells == f.backend.frames[paste].cells) << c.what;
    EXPECT_TRUE(f.dialog.seen.empty()) << c.what;
    EXPECT_EQ(change_fingerprint(f.d.tmpl), f0) << c.what;
    EXPECT_EQ(f.slots_in_use(), static_cast<int>(c.fields.size())) << c.what;
    EXPECT_TRUE(signals_sounded(f.screen).empty()) << c.what;
  }
}

struct Fit {
  const char* what;
  std::array<int, 4> field;  // copied
  int to_row, to_col;
  int dialog_row, dialog_col;  // placed from the paste position
};

// A field that reaches the last row or column exactly is pasted: it becomes
// the new last field, with its size, in the dialog and on the frame.
TEST(ClipboardTest, PasteReachingTheFramesEdgeFits) {
  const Fit cases[] = {
      {"3 x 10 at row 18", {2, 5, 4, 14}, 18, 30, 2, 1},
      {"1 x 10 at column 68", {2, 5, 2, 14}, 10, 68, 10, 1},
      {"1 x 10 at row 20, column 2", {2, 5, 2, 14}, 20, 2, 2, 17},
  };
  for (const Fit& c : cases) {
    FieldModesFixture f;
    f.add_field("Source", c.field[0], c.field[1], c.field[2], c.field[3]);
    f.dialog.turns = {save_named("Copy")};
    const Keys keys =
        Keys{BIOS_KEY_CTRL_C} + moves(c.field[0], c.field[1], c.to_row, c.to_col) + Keys{BIOS_KEY_CTRL_A, BIOS_KEY_F2};
    EXPECT_EQ(run_keys(f, c.field[0], c.field[1], keys), 0) << c.what;
    const int h = c.field[2] - c.field[0] + 1;
    const int w = c.field[3] - c.field[1] + 1;
    ASSERT_EQ(f.dialog.seen.size(), 1u) << c.what;
    const DialogSeen& seen = f.dialog.seen[0];
    EXPECT_EQ(seen.slot, 1) << c.what;
    EXPECT_EQ(seen.height, h) << c.what;
    EXPECT_EQ(seen.width, w) << c.what;
    EXPECT_EQ(seen.dialog_row, c.dialog_row) << c.what;
    EXPECT_EQ(seen.dialog_col, c.dialog_col) << c.what;
    EXPECT_EQ(seen.record.name, "Source") << c.what;  // the copy's name until the dialog changes it
    EXPECT_EQ(rect_of(seen.record), (std::array<int, 4>{c.to_row, c.to_col, c.to_row + h - 1, c.to_col + w - 1}))
        << c.what;
    EXPECT_TRUE(f.in_use(1)) << c.what;
    EXPECT_EQ(f.record(1).name, "Copy") << c.what;
    EXPECT_EQ(f.d.tmpl.cells.kind(c.to_row + h - 1, c.to_col + w - 1), 1) << c.what;
    EXPECT_EQ(f.d.edit.selection, 1) << c.what;
    // Shown bright, with the bottom rows the dialog covered drawn again.
    const int last = static_cast<int>(keys.size()) - 1;
    EXPECT_EQ(f.frame_cell_at(last, c.to_row, c.to_col), (Cell{'[', f.screen.colours.frame_bright})) << c.what;
    EXPECT_EQ(f.screen_row(last, LABEL_ROW).substr(0, 6), "F1Help") << c.what;
    EXPECT_EQ(f.screen_row(last, STATUS_ROW).substr(0, 4), "  Ln") << c.what;
  }
}

// Paste over frame text: accepted, the text under the field is gone; with
// the dialog cancelled it shows again, the template is as it was and the
// selection is the text cell under the cursor.
TEST(ClipboardTest, PasteOverTextAcceptedAndCancelled) {
  for (bool accepted : {true, false}) {
    FieldModesFixture f;
    f.add_field("Source", 2, 5, 2, 14);
    f.put_text(12, 30, "HELLO");
    f.dialog.turns = {accepted ? save_named("Copy") : cancel_unchanged()};
    const Keys keys = Keys{BIOS_KEY_CTRL_C} + moves(2, 5, 12, 31) + Keys{BIOS_KEY_CTRL_A, BIOS_KEY_F2};
    const uint16_t before = change_fingerprint(f.d.tmpl);
    EXPECT_EQ(run_keys(f, 2, 5, keys), 0);
    const int last = static_cast<int>(keys.size()) - 1;
    if (accepted) {
      for (int col = 31; col <= 40; ++col) EXPECT_EQ(f.d.tmpl.cells.kind(12, col), 1) << col;
      EXPECT_EQ(f.d.tmpl.cells.kind(12, 30), CELL_TEXT);  // left of the field
      EXPECT_EQ(f.frame_text(last, 12, 30, 3), "H[\xFA");
      EXPECT_EQ(f.d.edit.selection, 1);
      EXPECT_TRUE(f.in_use(1));
    } else {
      EXPECT_EQ(f.frame_text(last, 12, 30, 12), "HELLO       ");
      EXPECT_EQ(f.frame_cell_at(last, 12, 31), (Cell{'E', f.screen.colours.frame_text}));
      EXPECT_EQ(f.d.tmpl.cells.kind(12, 31), CELL_TEXT);
      EXPECT_EQ(f.d.edit.selection, CELL_TEXT);
      EXPECT_FALSE(f.in_use(1));
      EXPECT_EQ(change_fingerprint(f.d.tmpl), before);
    }
  }
}

// Cut and paste moves a field: it keeps its name (no field has it any more)
// and goes to the end of the sequence; the others move up one slot, and
// the place it was cut from is empty.
TEST(ClipboardTest, CutThenPasteKeepsTheNameAndGoesToTheEnd) {
  FieldModesFixture f;
  f.add_field("A", 2, 5, 2, 9);
  f.add_field("B", 5, 5, 6, 9);
  f.add_field("C", 8, 5, 8, 5);
  f.dialog.turns = {save_unchanged()};
  const Keys keys = Keys{BIOS_KEY_CTRL_D} + moves(2, 5, 15, 50) + Keys{BIOS_KEY_CTRL_A, BIOS_KEY_F2};
  EXPECT_EQ(run_keys(f, 2, 5, keys), 0);
  EXPECT_TRUE(signals_sounded(f.screen).empty());  // no name message either: no box waited
  EXPECT_EQ(f.record(0).name, "B");
  EXPECT_EQ(f.record(1).name, "C");
  EXPECT_EQ(f.record(2).name, "A");
  EXPECT_EQ(rect_of(f.record(2)), (std::array<int, 4>{15, 50, 15, 54}));
  EXPECT_EQ(f.slots_in_use(), 3);
  EXPECT_EQ(f.d.tmpl.cells.kind(2, 5), CELL_EMPTY);
  EXPECT_EQ(f.d.tmpl.cells.kind(6, 9), 0);
  EXPECT_EQ(f.d.tmpl.cells.kind(15, 54), 2);
  EXPECT_EQ(f.frame_text(1, 2, 5, 5), "     ");  // erased by the cut
  EXPECT_EQ(f.d.clipboard.name, "A");
}

// Copy, then cut of the same field, then two pastes: the first keeps the
// name, the second must get a new one in the dialog.
TEST(ClipboardTest, SecondPasteAfterCopyAndCutNeedsANewName) {
  FieldModesFixture f;
  f.add_field("A", 2, 5, 2, 9);
  f.dialog.turns = {save_unchanged(), save_unchanged(), save_named("A2")};
  const Keys keys = Keys{BIOS_KEY_CTRL_C, BIOS_KEY_CTRL_D} + moves(2, 5, 10, 5) + Keys{BIOS_KEY_CTRL_A} +
                    moves(10, 5, 12, 5) + Keys{BIOS_KEY_CTRL_A, BIOS_KEY_SPACE, BIOS_KEY_F2};
  EXPECT_EQ(run_keys(f, 2, 5, keys), 0);
  const size_t box = frame_of(keys, BIOS_KEY_SPACE);
  EXPECT_EQ(f.screen_row(static_cast<int>(box), 4).substr(19, 37), "    This field name is already in use");
  ASSERT_EQ(f.dialog.seen.size(), 3u);
  EXPECT_EQ(f.dialog.seen[0].slot, 0);
  EXPECT_EQ(f.dialog.seen[1].slot, 1);
  EXPECT_EQ(f.record(0).name, "A");
  EXPECT_EQ(rect_of(f.record(0)), (std::array<int, 4>{10, 5, 10, 9}));
  EXPECT_EQ(f.record(1).name, "A2");
  EXPECT_EQ(rect_of(f.record(1)), (std::array<int, 4>{12, 5, 12, 9}));
  EXPECT_EQ(f.slots_in_use(), 2);
}

struct Placement {
  const char* what;
  Keys before;  // keys before the copy, from the cursor on the source field at (2, 5)
  int to_row, to_col;
  int dialog_row, dialog_col;
};

// The dialog of a paste is placed from the paste position, whatever the
// position of an earlier dialog was: the first dialog after the template was
// loaded (no position yet), or after an Enter on a field placed elsewhere.
TEST(ClipboardTest, PasteDialogIsPlacedFromThePastePosition) {
  const Placement cases[] = {
      {"first dialog after loading, low on the right", {}, 16, 40, 2, 1},
      {"first dialog after loading, high on the left", {}, 3, 20, 10, 17},
      {"after a dialog placed low on the right", moves(2, 5, 15, 40) + Keys{BIOS_KEY_ENTER} + moves(15, 40, 2, 5), 4, 6,
       10, 17},
      {"after a dialog placed high on the left", Keys{BIOS_KEY_ENTER}, 14, 60, 2, 1},
  };
  for (const Placement& c : cases) {
    FieldModesFixture f;
    f.add_field("Source", 2, 5, 2, 9);
    f.add_field("Other", 15, 40, 15, 44);
    if (!c.before.empty()) f.dialog.turns.push_back(cancel_unchanged());
    f.dialog.turns.push_back(save_named("Pasted"));
    const Keys keys =
        c.before + Keys{BIOS_KEY_CTRL_C} + moves(2, 5, c.to_row, c.to_col) + Keys{BIOS_KEY_CTRL_A, BIOS_KEY_F2};
    EXPECT_EQ(run_keys(f, 2, 5, keys), 0) << c.what;
    ASSERT_FALSE(f.dialog.seen.empty()) << c.what;
    EXPECT_EQ(f.dialog.seen.back().dialog_row, c.dialog_row) << c.what;
    EXPECT_EQ(f.dialog.seen.back().dialog_col, c.dialog_col) << c.what;
    EXPECT_EQ(f.record(2).name, "Pasted") << c.what;
  }
}

// Copy keeps the template and the screen as they were; so do copy and cut
// with no field under the cursor, which only sound the alert signal.
TEST(ClipboardTest, CopyChangesNothingAndNeedsAField) {
  FieldModesFixture f;
  f.add_field("A", 2, 5, 2, 9);
  f.put_text(3, 5, "x");
  const Keys keys = Keys{BIOS_KEY_CTRL_C, BIOS_KEY_DOWN, BIOS_KEY_CTRL_C, BIOS_KEY_CTRL_D, BIOS_KEY_F2};
  const uint16_t before = change_fingerprint(f.d.tmpl);
  EXPECT_EQ(run_keys(f, 2, 5, keys), 0);
  EXPECT_EQ(signals_sounded(f.screen), (std::vector<uint16_t>{ALERT_PITCH, ALERT_PITCH}));
  EXPECT_TRUE(f.backend.frames[1].cells == f.backend.frames[0].cells);
  EXPECT_TRUE(f.backend.frames[4].cells == f.backend.frames[2].cells);
  EXPECT_EQ(change_fingerprint(f.d.tmpl), before);
  EXPECT_EQ(f.d.clipboard.name, "A");
  EXPECT_EQ(rect_of(f.d.clipboard), (std::array<int, 4>{2, 5, 2, 9}));
}

}  // namespace
}  // namespace orq::gdn
