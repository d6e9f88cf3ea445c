// Tests of the name and valid-character entry boxes: their place and
// colours, trimming, the refusals with their messages and what the entry
// starts again from.
#include "gdn/designer/field_param_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/designer/field_params_fixture.h"

namespace orq::gdn {
namespace {

// The box and entry positions are worked out from the menu corner with the offsets written out
// again, so a changed offset in the code under test shows up as a failure here.
constexpr int BOX_ROW = DIALOG_AT.row + 4;
constexpr int BOX_COL = DIALOG_AT.col + 3;
constexpr int ENTRY_ROW = BOX_ROW + 2;
constexpr int ENTRY_COL = BOX_COL + 2;

const std::string IN_USE = "    This field name is already in use";
const std::string NEEDED = "A unique, non-empty name must be supplied for each field";
const std::string INVALID = "The valid characters string contains invalid characters";

// The first line of the message box shown when key `frame` was taken, or "".
std::string message_in(const ParamsFixture& f, size_t frame, const std::vector<std::string>& candidates) {
  for (const std::string& m : candidates) {
    // The box is centred by its longest line: with a frame and a blank on either side it is
    // longest + 4 wide, so its left edge is (76 - longest) / 2 and the text starts 2 further
    // right. For the in-use box that gives 35 / 2 = 17, then column 19.
    const int longest = m == IN_USE ? 41 : static_cast<int>(m.size());  // the in-use box's second line is longer
    if (f.shown(frame, 4, (76 - longest) / 2 + 2, m.size()) == m) return m;
  }
  return "";
}

// Takes the keys by value and returns the longer list, so a table row can read as typed text
// followed by its closing keys.
std::vector<uint16_t> then(std::vector<uint16_t> keys, std::initializer_list<uint16_t> more) {
  keys.insert(keys.end(), more);
  return keys;
}

// Frame k is the screen as key k was taken, so the index of a Space in the key list is also the
// index of the frame that shows the message it dismisses.
TEST(FieldParamEntries, NameEntryTrimsAndRefusesEmptyAndDuplicateNames) {
  struct Case {
    const char* what;
    std::string old_name;
    std::vector<uint16_t> keys;
    std::string name;
    std::string message;  // the message box that waited for Space
    std::string restart;  // the entry line after it
  };
  const Case cases[] = {
      {"blanks around the name", "", then(typed("  Total  "), {BIOS_KEY_ENTER}), "Total", "", ""},
      {"blanks only", "old", then(typed("   "), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, BIOS_KEY_ESC}), "old", NEEDED, "old"},
      {"empty", "", {BIOS_KEY_ENTER, BIOS_KEY_SPACE, BIOS_KEY_ESC}, "", NEEDED, ""},
      {"another field's name", "mine", then(typed("Other"), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, BIOS_KEY_ESC}), "mine",
       IN_USE, "mine"},
      {"another field's name after trim", "", then(typed(" Other"), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, BIOS_KEY_ESC}), "",
       IN_USE, ""},
      {"case counts", "", then(typed("other"), {BIOS_KEY_ENTER}), "other", "", ""},
      {"a slot not in use does not count", "", then(typed("Ghost"), {BIOS_KEY_ENTER}), "Ghost", "", ""},
      {"its own name", "mine", {BIOS_KEY_ENTER}, "mine", "", ""},
      {"Esc keeps the name", "mine", then(typed("new"), {BIOS_KEY_ESC}), "mine", "", ""},
      {"a second try after a refusal", "",
       then(typed("Other"), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, char_key('N'), BIOS_KEY_ENTER}), "N", IN_USE,
       ""},  // what was typed before is not kept
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    const int slot = f.select_field("x", 3, 5, 3, 9);
    // Set after select_field, so each case starts from its own present name. An empty old name is
    // stored as an empty string, not as an absent one.
    f.field(slot).name = c.old_name;
    f.add_field("Other", 6, 5, 6, 9);
    // Only the record is written, and slot 5 stays out of use, so the "Ghost" case passes only if
    // in_use is consulted.
    f.d.tmpl.fields.records[5].name = "Ghost";  // a cancelled creation left this behind
    f.keys(c.keys);
    name_entry(f.d, slot, DIALOG_AT.row, DIALOG_AT.col);
    // No case expects "?", so a name that was lost altogether fails instead of passing for an
    // empty one.
    EXPECT_EQ(f.field(slot).name.value_or("?"), c.name) << c.what;
    EXPECT_EQ(f.backend.keys_left(), 0u) << c.what;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      // This relies on typed() giving blanks a key value other than BIOS_KEY_SPACE. Otherwise the
      // "blanks only" case would look for its message at the first typed blank, before Enter.
      if (c.keys[k] != BIOS_KEY_SPACE) continue;
      EXPECT_EQ(message_in(f, k, {NEEDED, IN_USE}), c.message) << c.what;
      // After the message the entry starts again from the present name.
      EXPECT_EQ(f.shown(k + 1, ENTRY_ROW, ENTRY_COL, 6), (c.restart + "      ").substr(0, 6)) << c.what;
    }
  }
}

TEST(FieldParamEntries, EntryBoxesLieBelowTheMenuCorner) {
  for (const bool names : {true, false}) {
    ParamsFixture f;
    const int slot = f.select_field("Total", 3, 5, 3, 9);
    // With Esc as the single key, frame 0 shows the box just opened, with the entry line still
    // untouched.
    f.keys({BIOS_KEY_ESC});
    if (names) {
      name_entry(f.d, slot, DIALOG_AT.row, DIALOG_AT.col);
    } else {
      valid_chars_entry(f.d, slot, DIALOG_AT.row, DIALOG_AT.col);
    }
    const std::string title = names ? "Enter Field Name" : "Enter Valid Characters";
    // These are code page 437 frame characters: double lines at top and bottom, single lines at
    // the sides. The title begins right after the corner, without a blank.
    EXPECT_EQ(f.shown(0, BOX_ROW, BOX_COL, title.size() + 1), "\xD5" + title);
    EXPECT_EQ(f.shown(0, BOX_ROW, BOX_COL + 34, 1), "\xB8");  // 35 columns wide
    EXPECT_EQ(f.shown(0, BOX_ROW + 4, BOX_COL, 1), "\xD4");   // 5 rows high
    EXPECT_EQ(f.shown(0, ENTRY_ROW, BOX_COL, 1), "\xB3");
    const ColourTable& t = f.screen.colours;
    const auto attr_at = [&f](int row, int col) {
      return f.backend.frames[0].cells[static_cast<size_t>(row * SCREEN_COLS + col)].attr;
    };
    // Two opposite corners of the interior are probed, the first cell and the last one (3 rows
    // down, 33 columns right), so a blanking loop that stops one short is noticed.
    EXPECT_EQ(attr_at(BOX_ROW + 1, BOX_COL + 1), t.message_text);  // interior blanked in message_text
    EXPECT_EQ(attr_at(BOX_ROW + 3, BOX_COL + 33), t.message_text);
    EXPECT_EQ(attr_at(ENTRY_ROW, ENTRY_COL), t.message_frame);  // the line itself in message_frame
    // Column 29 is the last of the 30 entry columns, so this checks the width of the line as well
    // as its colour.
    EXPECT_EQ(attr_at(ENTRY_ROW, ENTRY_COL + 29), t.message_frame);
    EXPECT_EQ(attr_at(BOX_ROW, BOX_COL), t.message_frame);
    // The name box opens with the present name. The new field has no valid characters to show, so
    // the other box opens with a blank line.
    EXPECT_EQ(f.shown(0, ENTRY_ROW, ENTRY_COL, 5), names ? "Total" : "     ");
    // Closed again: the screen is as before.
    EXPECT_EQ(f.screen.cell(BOX_ROW, BOX_COL).ch, ' ');
  }
}

// The expected texts depend on overtyping from the first column: "A..Z" typed over "0..9." leaves
// the fifth character standing and gives "A..Z.". In the mended case "/" gives "/..9.", and after
// the refusal "1" replaces the "/" to give "1..9.".
TEST(FieldParamEntries, ValidCharactersAreCheckedForTheTypeAndKeptAsTyped) {
  struct Case {
    const char* what;
    FieldType type;
    std::string old_list;
    std::vector<uint16_t> keys;
    std::string list;
    std::string restart;  // the entry line after the message, when one was shown
  };
  using T = FieldType;
  const Case cases[] = {
      {"kept as typed, blanks too", T::character, "", then(typed("a..z "), {BIOS_KEY_ENTER}), "a..z ", ""},
      {"the present list again", T::numeric, "0..9.", {BIOS_KEY_ENTER}, "0..9.", ""},
      {"refused, then Esc", T::numeric, "0..9.", then(typed("A..Z"), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, BIOS_KEY_ESC}),
       "0..9.", "A..Z."},
      {"refused, then mended", T::numeric, "0..9.",
       then(typed("/"), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, char_key('1'), BIOS_KEY_ENTER}), "1..9.", "/..9."},
      {"empty for a Numeric field", T::numeric, "0..9.",
       then(std::vector<uint16_t>(5, BIOS_KEY_DELETE), {BIOS_KEY_ENTER, BIOS_KEY_SPACE, BIOS_KEY_ESC}), "0..9.", ""},
      {"empty for a Character field", T::character, "abc",
       then(std::vector<uint16_t>(3, BIOS_KEY_DELETE), {BIOS_KEY_ENTER}), "", ""},
      {"Esc keeps the list", T::date, "0..9/", then(typed("1"), {BIOS_KEY_ESC}), "0..9/", ""},
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    const int slot = f.select_field("F", 3, 5, 3, 9);
    // The type must be set before the entry runs, since the check reads it from the field: an
    // empty list is refused for Numeric but accepted for Character.
    f.field(slot).type = c.type;
    f.field(slot).valid_chars = c.old_list;
    f.keys(c.keys);
    valid_chars_entry(f.d, slot, DIALOG_AT.row, DIALOG_AT.col);
    EXPECT_EQ(f.field(slot).valid_chars.value_or("?"), c.list) << c.what;
    EXPECT_EQ(f.backend.keys_left(), 0u) << c.what;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      if (c.keys[k] != BIOS_KEY_SPACE) continue;
      // An empty list and a list with wrong characters get the same message.
      EXPECT_EQ(message_in(f, k, {INVALID}), INVALID) << c.what;
      // Unlike the name entry, the line after the message holds the refused text. After five
      // Deletes that is a blank line, not the old "0..9.".
      EXPECT_EQ(f.shown(k + 1, ENTRY_ROW, ENTRY_COL, 6), (c.restart + "      ").substr(0, 6)) << c.what;
    }
  }
}

}  // namespace
}  // namespace orq::gdn
