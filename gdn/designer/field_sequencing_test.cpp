// Tests of field sequencing through the design run on the scripted test
// screen: the window and its header, the list with its highlight, scroll
// arrows and grab mark after every kind of move with 1, 12 and 25 fields,
// carrying, the refusals, save (the new order in the field table and the
// cell map, the frame unchanged) and cancel with its question; and the
// reordered fields reaching ORQ.GET through the whole program.
#include "gdn/designer/field_sequencing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_modes_fixture.h"
#include "gdn/designer/field_order.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/designer/gdn_main.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/popup_window.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

using Keys = std::vector<uint16_t>;

constexpr uint8_t TEXT = 0x1E;     // sequence_text: yellow on blue
constexpr uint8_t REVERSE = 0x69;  // sequence_reverse: swapped, intensity kept
constexpr uint8_t MARK = 0x1C;     // sequence_mark: light red on blue
constexpr uint8_t GRAB = 0x1A;     // hot_letter's foreground on blue

std::string field_name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "F%02d", i);
  return name;
}

struct SequencingFixture : FieldModesFixture {
  // `count` one-cell fields F00, F01, ... in slots 0, 1, ..., away from the
  // cursor's start at (20, 77).
  explicit SequencingFixture(int count) {
    ColourTable& t = screen.colours;
    t.sequence_text = TEXT;
    t.sequence_reverse = REVERSE;
    t.sequence_mark = MARK;
    t.hot_letter = 0x4A;
    for (int i = 0; i < count; ++i)
      add_field(field_name(i), 1 + i / 20, 2 + 3 * (i % 20), 1 + i / 20, 2 + 3 * (i % 20));
  }
  int run_keys(int row, int col, const Keys& keys) {
    d.edit.row = row;
    d.edit.col = col;
    for (uint16_t k : keys) backend.script({k});
    const int result = design_run(d);
    EXPECT_EQ(backend.keys_left(), 0u) << "keys left over";
    return result;
  }
  Cell at(size_t frame, int row, int col) const {
    return backend.frames.at(frame).cells[static_cast<size_t>(row * SCREEN_COLS + col)];
  }
};

// What the list window must show: the names in the list's order, the first
// entry in the window, the current entry and whether it is grabbed.
struct ListView {
  std::vector<std::string> names;
  int first = 0;
  int current = 0;
  bool grabbed = false;
};

void expect_list(const SequencingFixture& f, size_t frame, const ListView& v, const std::string& what) {
  const int count = static_cast<int>(v.names.size());
  for (int k = 0; k < 10; ++k) {
    const int row = 11 + k;
    const int entry = v.first + k;
    const std::string line = f.backend.frame_row(frame, row).substr(34, 38);
    if (entry >= count) {
      EXPECT_EQ(line, std::string(38, ' ')) << what << ": line " << k;
      for (int col = 34; col <= 71; ++col) EXPECT_EQ(f.at(frame, row, col).attr, TEXT) << what << ": line " << k;
      continue;
    }
    const std::string& name = v.names[static_cast<size_t>(entry)];
    const bool current = entry == v.current;
    const Cell mark = current && v.grabbed ? Cell{23, GRAB} : Cell{' ', TEXT};
    EXPECT_EQ(f.at(frame, row, 34), mark) << what << ": line " << k;
    EXPECT_EQ(line.substr(1), name + std::string(37 - name.size(), ' ')) << what << ": line " << k;
    EXPECT_EQ(f.at(frame, row, 35).attr, current ? REVERSE : TEXT) << what << ": line " << k;
    EXPECT_EQ(f.at(frame, row, 35 + static_cast<int>(name.size())).attr, TEXT) << what << ": line " << k;
  }
  const bool above = count > 10 && v.first > 0;
  const bool below = count > 10 && v.first + 10 < count;
  EXPECT_EQ(f.at(frame, 11, 33), (above ? Cell{24, MARK} : Cell{' ', TEXT})) << what << ": up arrow";
  EXPECT_EQ(f.at(frame, 20, 33), (below ? Cell{25, MARK} : Cell{' ', TEXT})) << what << ": down arrow";
}

std::vector<std::string> names_in(const std::vector<int>& order) {
  std::vector<std::string> names;
  for (int i : order) names.push_back(field_name(i));
  return names;
}

std::vector<int> identity(int count) {
  std::vector<int> order;
  for (int i = 0; i < count; ++i) order.push_back(i);
  return order;
}

Keys repeat(uint16_t key, int times) { return Keys(static_cast<size_t>(times), key); }

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(FieldSequencingTest, WindowHeaderAndListAsOpened) {
  SequencingFixture f(2);
  const std::string long_name(40, 'L');
  f.add_field(long_name, 10, 10, 10, 10);
  EXPECT_EQ(f.run_keys(20, 77, {BIOS_KEY_SHIFT_TAB, BIOS_KEY_ESC, BIOS_KEY_F2}), 0);
  const uint8_t edge = frame_attribute(TEXT);
  EXPECT_EQ(f.at(1, 7, 32), (Cell{201, edge}));
  EXPECT_EQ(f.backend.frame_row(1, 7).substr(33, 16), "Field Sequencing");
  EXPECT_EQ(f.at(1, 7, 33).attr, TEXT);
  EXPECT_EQ(f.at(1, 7, 49), (Cell{205, edge}));
  EXPECT_EQ(f.at(1, 7, 76), (Cell{187, edge}));
  EXPECT_EQ(f.at(1, 21, 32), (Cell{200, edge}));
  EXPECT_EQ(f.at(1, 21, 76), (Cell{188, edge}));
  EXPECT_EQ(f.at(1, 15, 76), (Cell{186, edge}));
  EXPECT_EQ(f.at(1, 21, 77), f.at(0, 21, 77));  // the window ends at column 76
  EXPECT_EQ(f.at(1, 10, 32), (Cell{199, edge}));
  EXPECT_EQ(f.at(1, 10, 50), (Cell{196, TEXT}));
  EXPECT_EQ(f.at(1, 10, 76), (Cell{182, edge}));
  EXPECT_EQ(f.backend.frame_row(1, 8).substr(33, 43),
            " "
            "   F2: save/resume       \x18\x19: move cursor "
            " ");
  EXPECT_EQ(f.backend.frame_row(1, 9).substr(34, 41), "  Esc: cancel      <Ctrl @>: grab/release");
  for (int col = 34; col <= 74; ++col) {
    EXPECT_EQ(f.at(1, 8, col).attr, REVERSE) << col;
    EXPECT_EQ(f.at(1, 9, col).attr, REVERSE) << col;
  }
  EXPECT_EQ(f.at(1, 8, 33), (Cell{' ', TEXT}));
  // A name longer than the list's width is shown cut.
  expect_list(f, 1, {{"F00", "F01", long_name.substr(0, 37)}, 0, 0, false}, "as opened");
  // The key labels of sequencing while it is open; the idle ones after.
  EXPECT_EQ(f.backend.frame_row(1, LABEL_ROW), "F1Help F2Save" + std::string(67, ' '));
  EXPECT_EQ(f.backend.frame_row(2, LABEL_ROW).substr(0, 21), "F1Help F2Save F3Relea");
  EXPECT_TRUE(f.backend.frames[2].cells == f.backend.frames[0].cells);  // Esc without a change: at once
}

struct MoveCase {
  const char* what;
  int count;
  Keys keys;  // after Shift Tab
  ListView view;
  int refusals;
};

// The moves of the highlight (not grabbed): where the window and the
// current entry end up, and which keys are refused.
TEST(FieldSequencingTest, MovesAndTheirRefusals) {
  const MoveCase cases[] = {
      {"one field: Up, Down, PgUp, PgDn",
       1,
       {BIOS_KEY_UP, BIOS_KEY_DOWN, BIOS_KEY_PAGE_UP, BIOS_KEY_PAGE_DOWN},
       {names_in({0}), 0, 0},
       4},
      {"one field: Home and End", 1, {BIOS_KEY_END, BIOS_KEY_HOME}, {names_in({0}), 0, 0}, 0},
      {"12 fields: PgDn from entry 5",
       12,
       repeat(BIOS_KEY_DOWN, 5) + Keys{BIOS_KEY_PAGE_DOWN},
       {names_in(identity(12)), 0, 5},
       1},
      {"12 fields: PgDn from entry 2 would reach entry 12",
       12,
       repeat(BIOS_KEY_DOWN, 2) + Keys{BIOS_KEY_PAGE_DOWN},
       {names_in(identity(12)), 0, 2},
       1},
      {"12 fields: PgDn from entry 1 reaches the last",
       12,
       Keys{BIOS_KEY_DOWN, BIOS_KEY_PAGE_DOWN},
       {names_in(identity(12)), 11, 11},
       0},
      {"25 fields: PgUp from entry 10 reaches the first",
       25,
       repeat(BIOS_KEY_DOWN, 10) + Keys{BIOS_KEY_PAGE_UP},
       {names_in(identity(25)), 0, 0},
       0},
      {"12 fields: End", 12, {BIOS_KEY_END}, {names_in(identity(12)), 2, 11}, 0},
      {"12 fields: End, Up", 12, {BIOS_KEY_END, BIOS_KEY_UP}, {names_in(identity(12)), 2, 10}, 0},
      {"12 fields: PgDn, End inside the window",
       12,
       {BIOS_KEY_PAGE_DOWN, BIOS_KEY_END},
       {names_in(identity(12)), 10, 11},
       0},
      {"12 fields: Down past the last line scrolls",
       12,
       repeat(BIOS_KEY_DOWN, 11) + Keys{BIOS_KEY_DOWN},
       {names_in(identity(12)), 2, 11},
       1},
      {"25 fields: End", 25, {BIOS_KEY_END}, {names_in(identity(25)), 15, 24}, 0},
      {"25 fields: PgDn from entry 0", 25, {BIOS_KEY_PAGE_DOWN}, {names_in(identity(25)), 10, 10}, 0},
      {"25 fields: PgDn twice, then refused", 25, repeat(BIOS_KEY_PAGE_DOWN, 3), {names_in(identity(25)), 20, 20}, 1},
      {"25 fields: PgDn twice, PgUp",
       25,
       repeat(BIOS_KEY_PAGE_DOWN, 2) + Keys{BIOS_KEY_PAGE_UP},
       {names_in(identity(25)), 10, 10},
       0},
      {"25 fields: PgUp at entry 3",
       25,
       repeat(BIOS_KEY_DOWN, 3) + Keys{BIOS_KEY_PAGE_UP},
       {names_in(identity(25)), 0, 3},
       1},
      {"25 fields: ten Downs, then up to the top line, and one more",
       25,
       repeat(BIOS_KEY_DOWN, 10) + repeat(BIOS_KEY_UP, 9) + Keys{BIOS_KEY_UP},
       {names_in(identity(25)), 0, 0},
       0},
      {"25 fields: ten Downs, nine Ups",
       25,
       repeat(BIOS_KEY_DOWN, 10) + repeat(BIOS_KEY_UP, 9),
       {names_in(identity(25)), 1, 1},
       0},
      {"25 fields: End, Home", 25, {BIOS_KEY_END, BIOS_KEY_HOME}, {names_in(identity(25)), 0, 0}, 0},
      {"25 fields: Up at entry 0", 25, {BIOS_KEY_UP}, {names_in(identity(25)), 0, 0}, 1},
      {"25 fields: Down at entry 24", 25, {BIOS_KEY_END, BIOS_KEY_DOWN}, {names_in(identity(25)), 15, 24}, 1},
  };
  for (const MoveCase& c : cases) {
    SequencingFixture f(c.count);
    const Keys keys = Keys{BIOS_KEY_SHIFT_TAB} + c.keys + Keys{BIOS_KEY_ESC, BIOS_KEY_F2};
    EXPECT_EQ(f.run_keys(20, 77, keys), 0) << c.what;
    expect_list(f, c.keys.size() + 1, c.view, c.what);
    EXPECT_EQ(signals_sounded(f.screen), std::vector<uint16_t>(static_cast<size_t>(c.refusals), REFUSE_PITCH))
        << c.what;
    EXPECT_EQ(field_order(f.d.tmpl.fields).size(), static_cast<size_t>(c.count)) << c.what;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(f.record(i).name, field_name(i)) << c.what;
  }
}

struct CarryCase {
  const char* what;
  int count;
  Keys keys;  // after Shift Tab; the last ones carry
  ListView view;
  int refusals;
};

// Carrying a grabbed entry: the order changes, the window follows the
// entry, the grab mark goes with it; released, the mark is gone. F2 then
// gives the fields the slots of the new order.
TEST(FieldSequencingTest, CarryingAndSave) {
  const uint16_t grab = BIOS_KEY_CTRL_AT;
  const CarryCase cases[] = {
      {"grab, Down", 3, {grab, BIOS_KEY_DOWN}, {names_in({1, 0, 2}), 0, 1, true}, 0},
      {"grab, Down, release", 3, {grab, BIOS_KEY_DOWN, grab}, {names_in({1, 0, 2}), 0, 1, false}, 0},
      {"grab, Up at entry 0", 3, {grab, BIOS_KEY_UP}, {names_in({0, 1, 2}), 0, 0, true}, 1},
      {"grab at the end, Down", 3, {BIOS_KEY_END, grab, BIOS_KEY_DOWN}, {names_in({0, 1, 2}), 0, 2, true}, 1},
      {"grab entry 0, End", 5, {grab, BIOS_KEY_END}, {names_in({1, 2, 3, 4, 0}), 0, 4, true}, 0},
      {"grab entry 2, Home",
       5,
       {BIOS_KEY_DOWN, BIOS_KEY_DOWN, grab, BIOS_KEY_HOME},
       {names_in({2, 0, 1, 3, 4}), 0, 0, true},
       0},
      {"25: grab entry 0, PgDn",
       25,
       {grab, BIOS_KEY_PAGE_DOWN},
       {names_in({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), 10, 10,
        true},
       0},
      {"25: grab entry 12, PgUp",
       25,
       repeat(BIOS_KEY_DOWN, 12) + Keys{grab, BIOS_KEY_PAGE_UP},
       {names_in({0, 1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), 2, 2,
        true},
       0},
      {"25: grab entry 15, PgDn refused",
       25,
       repeat(BIOS_KEY_DOWN, 15) + Keys{grab, BIOS_KEY_PAGE_DOWN},
       {names_in(identity(25)), 6, 15, true},
       1},
      {"25: grab entry 0, End",
       25,
       {grab, BIOS_KEY_END},
       {names_in({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0}), 15, 24,
        true},
       0},
      {"25: grab the last line's entry, Down scrolls",
       25,
       repeat(BIOS_KEY_DOWN, 9) + Keys{grab, BIOS_KEY_DOWN},
       {names_in({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), 1, 10,
        true},
       0},
  };
  for (const CarryCase& c : cases) {
    SequencingFixture f(c.count);
    const Keys keys = Keys{BIOS_KEY_SHIFT_TAB} + c.keys + Keys{BIOS_KEY_F2, BIOS_KEY_F2};
    EXPECT_EQ(f.run_keys(20, 77, keys), 0) << c.what;
    expect_list(f, c.keys.size() + 1, c.view, c.what);
    EXPECT_EQ(signals_sounded(f.screen), std::vector<uint16_t>(static_cast<size_t>(c.refusals), REFUSE_PITCH))
        << c.what;
    // Saved: slot k holds the k-th name of the list, marked in the map; no
    // cell of the frame changed.
    for (int k = 0; k < c.count; ++k) {
      const FieldRecord& r = f.record(k);
      EXPECT_EQ(r.name, c.view.names[static_cast<size_t>(k)]) << c.what << ": slot " << k;
      EXPECT_TRUE(f.in_use(k)) << c.what;
      EXPECT_EQ(f.d.tmpl.cells.kind(r.top, r.left), k) << c.what << ": slot " << k;
      EXPECT_EQ(f.d.tmpl.cells.ch(r.top, r.left), 255) << c.what << ": slot " << k;
    }
    EXPECT_EQ(f.slots_in_use(), c.count) << c.what;
    for (int row = 1; row <= 22; ++row) {
      EXPECT_EQ(f.backend.frame_row(keys.size() - 1, row), f.backend.frame_row(0, row)) << c.what << ": row " << row;
    }
  }
}

// Grab entry 0, End, F2 with the cursor on that field: it becomes the last
// slot and stays selected, still shown bright where it was.
TEST(FieldSequencingTest, SelectionFollowsTheFieldToItsNewSlot) {
  SequencingFixture f(4);
  EXPECT_EQ(f.run_keys(1, 2, {BIOS_KEY_SHIFT_TAB, BIOS_KEY_CTRL_AT, BIOS_KEY_END, BIOS_KEY_F2, BIOS_KEY_F2}), 0);
  EXPECT_EQ(f.record(3).name, "F00");
  EXPECT_EQ(f.d.edit.selection, 3);
  EXPECT_EQ(f.at(4, 2, 2), (Cell{254, f.screen.colours.frame_bright}));
  EXPECT_EQ(f.at(4, 2, 5), (Cell{254, f.screen.colours.frame_text}));
}

// Esc after a change asks the cancel warning: N goes back to the list with
// the changed order, Y (or Esc) throws it away. The template is then exactly
// as it was. Esc without a change, or after changing the order back, closes
// at once.
TEST(FieldSequencingTest, CancelAsksOnlyAfterAChange) {
  struct Case {
    const char* what;
    Keys keys;  // after Shift Tab, ending the dialog
    bool asked;
  };
  const uint16_t grab = BIOS_KEY_CTRL_AT;
  const Case cases[] = {
      {"no change", {BIOS_KEY_DOWN, BIOS_KEY_ESC}, false},
      {"changed, confirmed with Y", {grab, BIOS_KEY_DOWN, grab, BIOS_KEY_ESC, char_key('Y')}, true},
      {"changed, confirmed with Esc", {grab, BIOS_KEY_DOWN, BIOS_KEY_ESC, BIOS_KEY_ESC}, true},
      {"changed, refused, then confirmed",
       {grab, BIOS_KEY_DOWN, grab, BIOS_KEY_ESC, char_key('n'), BIOS_KEY_ESC, char_key('y')},
       true},
      {"changed back", {grab, BIOS_KEY_DOWN, BIOS_KEY_UP, BIOS_KEY_ESC}, false},
  };
  for (const Case& c : cases) {
    SequencingFixture f(3);
    f.put_text(15, 10, "text");
    const uint16_t before = change_fingerprint(f.d.tmpl);
    const Keys keys = Keys{BIOS_KEY_SHIFT_TAB} + c.keys + Keys{BIOS_KEY_F3};
    EXPECT_EQ(f.run_keys(20, 77, keys), 1) << c.what;  // F3 asks nothing: nothing changed
    const size_t esc = 1 + static_cast<size_t>(std::find(c.keys.begin(), c.keys.end(), BIOS_KEY_ESC) - c.keys.begin());
    const bool warning =
        f.backend.frame_row(esc + 1, 12).find("Warning:  you have asked to cancel") != std::string::npos;
    EXPECT_EQ(warning, c.asked) << c.what;
    EXPECT_EQ(change_fingerprint(f.d.tmpl), before) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.record(i).name, field_name(i)) << c.what;
    EXPECT_TRUE(f.backend.frames.back().cells == f.backend.frames[0].cells) << c.what;
  }
  // N returns to the list, which still shows the changed order.
  SequencingFixture f(3);
  EXPECT_EQ(f.run_keys(20, 77,
                       {BIOS_KEY_SHIFT_TAB, BIOS_KEY_CTRL_AT, BIOS_KEY_DOWN, BIOS_KEY_CTRL_AT, BIOS_KEY_ESC,
                        char_key('N'), BIOS_KEY_F2, BIOS_KEY_F2}),
            0);
  expect_list(f, 6, {names_in({1, 0, 2}), 0, 1, false}, "after N");
  EXPECT_EQ(f.record(0).name, "F01");
}

TEST(FieldSequencingTest, KeysWithoutMeaningSoundTheBadKeySignal) {
  SequencingFixture f(3);
  EXPECT_EQ(f.run_keys(20, 77,
                       {BIOS_KEY_SHIFT_TAB, BIOS_KEY_ENTER, char_key('x'), BIOS_KEY_LEFT, BIOS_KEY_F3, BIOS_KEY_ESC,
                        BIOS_KEY_F2}),
            0);
  EXPECT_EQ(signals_sounded(f.screen), std::vector<uint16_t>(4, BADKEY_PITCH));
  expect_list(f, 5, {names_in({0, 1, 2}), 0, 0, false}, "after the bad keys");
}

TEST(FieldSequencingTest, NoFieldsToSequence) {
  SequencingFixture f(0);
  f.put_text(5, 5, "only text");
  EXPECT_EQ(f.run_keys(20, 77, {BIOS_KEY_SHIFT_TAB, BIOS_KEY_SPACE, BIOS_KEY_F2}), 0);
  // " There are no fields to sequence": 32 characters, so the box is at column 22.
  EXPECT_EQ(f.backend.frame_row(1, 4).substr(24, 32), " There are no fields to sequence");
  EXPECT_EQ(f.backend.frame_row(1, LABEL_ROW), "F1Help F2Save" + std::string(67, ' '));
  EXPECT_TRUE(f.backend.frames[2].cells == f.backend.frames[0].cells);
}

// The slots in use need not be 0..n-1 (a template file may hold a record
// without a name): the new order then fills the slots that are in use.
TEST(FieldOrderTest, NewOrderFillsTheSlotsInUse) {
  FieldModesFixture f;
  f.add_field("A", 1, 2, 1, 2);
  f.add_field("gap", 2, 2, 2, 2);
  f.add_field("B", 3, 2, 3, 4);
  f.add_field("C", 5, 2, 6, 2);
  f.d.tmpl.fields.in_use[1] = false;
  f.d.tmpl.cells.set(2, 2, CELL_EMPTY, 0);
  ASSERT_EQ(field_order(f.d.tmpl.fields), (std::vector<uint8_t>{0, 2, 3}));
  apply_order(f.d, {3, 0, 2});
  EXPECT_EQ(f.record(0).name, "C");
  EXPECT_EQ(f.record(1).name, "gap");
  EXPECT_EQ(f.record(2).name, "A");
  EXPECT_EQ(f.record(3).name, "B");
  EXPECT_EQ((std::vector<bool>{f.in_use(0), f.in_use(1), f.in_use(2), f.in_use(3)}),
            (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(f.d.tmpl.cells.kind(6, 2), 0);
  EXPECT_EQ(f.d.tmpl.cells.kind(1, 2), 2);
  EXPECT_EQ(f.d.tmpl.cells.kind(3, 4), 3);
  EXPECT_EQ(f.d.tmpl.cells.kind(2, 2), CELL_EMPTY);
}

// A reorder renumbers cells that a deletion renumbered (character 0) as
// marked ones (255), and a longer cycle moves every record exactly once.
TEST(FieldOrderTest, CyclesMoveEveryRecordOnceAndMarkItsCells) {
  FieldModesFixture f;
  for (int i = 0; i < 6; ++i) f.add_field(field_name(i), 2 * i + 1, 10, 2 * i + 1, 12);
  f.d.tmpl.fields.records[4].valid_chars = "0..9";
  f.d.tmpl.cells.set(1, 11, 0, 0);       // as a deletion leaves it
  apply_order(f.d, {2, 0, 1, 5, 3, 4});  // cycles (0 1 2) (3 4 5)
  const std::vector<std::string> want = {"F02", "F00", "F01", "F05", "F03", "F04"};
  for (int k = 0; k < 6; ++k) {
    const FieldRecord& r = f.record(k);
    EXPECT_EQ(r.name, want[static_cast<size_t>(k)]) << k;
    for (int col = 10; col <= 12; ++col) {
      EXPECT_EQ(f.d.tmpl.cells.kind(r.top, col), k) << k;
      EXPECT_EQ(f.d.tmpl.cells.ch(r.top, col), 255) << k;
    }
  }
  EXPECT_EQ(f.record(5).valid_chars, "0..9");
  EXPECT_EQ(f.record(4).valid_chars, std::string());  // F03's own
}

// The whole program: a template with three fields and text, sequencing
// makes the first field the last, F2 writes the fields to ORQ.GET in the
// new order with the frame exactly as it was.
TEST(FieldSequencingProgramTest, NewOrderReachesTheTemplateFile) {
  testing::ScratchDir dir;
  const FileField a{"Alpha", 21, 1, 0, 41, 62, "", 0, 1, 0, 5};
  const FileField b{"Beta", 22, 0, 1, 43, 61, "0..9", 4, 10, 4, 20};
  const FileField c{"Gamma", 21, 1, 1, 42, 63, "A..Z", 10, 1, 10, 1};
  const auto body = [&](std::initializer_list<const FileField*> fields) {
    BodyBuilder builder;
    builder.extent(0, 1, 12, 34);
    for (const FileField* field : fields) builder.field(*field);
    return builder.text_line(2, 30, "Label").text_line(12, 5, "Footer").end().bytes();
  };
  testing::ObjectFileBuilder().add("A", "a").add("T", body({&a, &b, &c})).add("Z", "z").write_to(dir.file("ORQ.GET"));
  DesignerSettings s = test_settings();
  s.new_template_flag = 0;
  s.get_directory = dir.path() + "/";
  s.template_offset = 12;
  s.name = "T";
  dir.write_file("ORQ.GDD", encode_designer_settings(s));
  TestBackend backend;
  std::ostringstream out;
  Screen screen(backend, out);
  backend.script({BIOS_KEY_SHIFT_TAB, BIOS_KEY_CTRL_AT, BIOS_KEY_END, BIOS_KEY_F2, BIOS_KEY_F2});
  EXPECT_EQ(gdn_main(platform::default_env(), screen, {LAUNCH_SWITCH, dir.path() + "/"}), 0);
  EXPECT_EQ(backend.keys_left(), 0u);
  EXPECT_EQ(dir.read_file("ORQ.GET"),
            testing::ObjectFileBuilder().add("A", "a").add("T", body({&b, &c, &a})).add("Z", "z").bytes());
  // The frame as the second F2 was taken is the frame as loaded.
  for (int row = 1; row <= 22; ++row) EXPECT_EQ(backend.frame_row(4, row), backend.frame_row(0, row)) << row;
}

}  // namespace
}  // namespace orq::gdn
