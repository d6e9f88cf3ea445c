// Tests of the field parameters dialog through the scripted back end: the
// menu's texts and values, the line actions, the consequences of a new type,
// Save and Cancel, and long texts from a file.
#include "gdn/designer/field_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/designer/field_params_fixture.h"

namespace orq::gdn {
namespace {

// Plays scripted keys into the dialog and checks both the screens it drew and the record it left
// behind. The back end keeps a frame for a key taken, so frame 0 is the menu waiting for the first
// key and frame n shows the effect of the n keys before it. Table-driven tests build a new fixture
// for each case, so neither frames nor field values carry over. The menu texts are written out
// again here, in line order, so that a change to the dialog's own texts is noticed.
const std::vector<std::string> MENU_LINES = {"field Name", "field Type", "Prompt with name",     "Required",
                                             "Alignment",  "Keyword",    "Valid character list", "Save",
                                             "Cancel"};
const std::vector<std::string> MENU_HELP = {"Enter name of field",
                                            "Enter type of field",
                                            "Specify whether or not the field should be prompted for when entered",
                                            "Specify whether or not the field is required to have a value",
                                            "Specify type of field alignment",
                                            "Specify what part(s) of the field should be automatically keyworded",
                                            "Specify what characters are valid for entry in this field",
                                            "Save the current parameter settings",
                                            "Cancel the current parameter settings"};

// Eight Downs and Esc make nine frames, and frame i has line i highlighted with its help on row
// 23. Two positions show that the parts move with the corner while the help stays put.
TEST(FieldParams, MenuShowsItsLinesHelpAndFrame) {
  for (const DialogPosition at : {DialogPosition{10, 17}, DialogPosition{2, 1}}) {
    ParamsFixture f;
    f.select_field("F", 3, 5, 3, 9);
    std::vector<uint16_t> keys(8, BIOS_KEY_DOWN);
    keys.push_back(BIOS_KEY_ESC);
    EXPECT_EQ(f.run(keys, at), ParamsExit::escaped);
    EXPECT_EQ(f.shown(0, at.row, at.col, 21), "\xC9Set Field Parameters");
    EXPECT_EQ(f.shown(0, at.row, at.col + 59, 1), "\xBB");                                     // 60 columns wide
    // Nine lines, one rule and two frame rows make 12, so the bottom corner is 11 rows below the
    // top one.
    EXPECT_EQ(f.shown(0, at.row + 11, at.col, 1), "\xC8");                                     // 12 rows high
    EXPECT_EQ(f.shown(0, at.row + 8, at.col, 60), "\xC7" + std::string(58, '\xC4') + "\xB6");  // after line 6
    const std::string hot = "NTPRAKVSC";
    for (size_t i = 0; i < MENU_LINES.size(); ++i) {
      const int line = static_cast<int>(i);
      EXPECT_EQ(f.shown(0, param_row(at, line), at.col + 2, MENU_LINES[i].size()), MENU_LINES[i]);
      const std::string& help = MENU_HELP[i];
      // The help is centred on 80 columns: "Enter name of field" has 19 characters and starts at
      // column 40 - 9 = 31.
      EXPECT_EQ(f.shown(i, 23, 40 - static_cast<int>(help.size()) / 2, help.size()), help);
      // The second help row is blank because the menu's help2 texts are empty.
      EXPECT_EQ(f.backend.frame_row(i, 24), std::string(80, ' '));
      // Hot letters stand out on the lines that are not highlighted.
      const size_t k = MENU_LINES[i].find(hot[i]);
      // Frame i highlights line i itself, so its letter is looked up one frame later; for the last
      // line, 8, the remainder wraps round to frame 0.
      const Cell c = f.backend.frames[(i + 1) % MENU_LINES.size()]
                         .cells[static_cast<size_t>(param_row(at, line) * SCREEN_COLS + at.col + 2) + k];
      EXPECT_EQ(c.ch, static_cast<uint8_t>(hot[i]));
      EXPECT_EQ(c.attr, f.screen.colours.hot_letter) << hot[i];
    }
  }
}

// One value of i sets all the parameters together: i = 1 gives Numeric, Left, First, prompt Yes,
// required No and the list "v". Prompt and required are opposites, so showing one in place of the
// other would fail.
TEST(FieldParams, EveryLineShowsItsValue) {
  const std::vector<std::string> types = {"Character", "Numeric", "Date", "Name (last, first)", "Name (first last)"};
  const std::vector<std::string> alignments = {"None",      "Left",      "Right",    "Decimal 1",
                                               "Decimal 2", "Decimal 3", "Word Wrap"};
  const std::vector<std::string> keywordings = {"None", "First", "All"};
  for (int i = 0; i < ALIGNMENT_COUNT; ++i) {
    ParamsFixture f;
    const int slot = f.select_field("Field" + std::to_string(i), 3, 5, 3, 9);
    // The values go straight into the record, past type_changed, so an alignment need not suit its
    // type to be shown.
    FieldRecord& r = f.field(slot);
    r.type = static_cast<FieldType>(i % FIELD_TYPE_COUNT);
    r.alignment = static_cast<Alignment>(i);
    r.keywording = static_cast<Keywording>(i % KEYWORDING_COUNT);
    r.prompt_with_name = static_cast<uint8_t>(i % 2);
    r.required = static_cast<uint8_t>(1 - i % 2);
    // Case 0 leaves the list absent, which must show as blank just like an empty one.
    r.valid_chars = i == 0 ? std::optional<std::string>() : std::string(static_cast<size_t>(i), 'v');
    f.run({BIOS_KEY_ESC});
    const std::vector<std::string> values = {"Field" + std::to_string(i),
                                             types[static_cast<size_t>(i % FIELD_TYPE_COUNT)],
                                             i % 2 == 1 ? "Yes" : "No",
                                             i % 2 == 1 ? "No" : "Yes",
                                             alignments[static_cast<size_t>(i)],
                                             keywordings[static_cast<size_t>(i % KEYWORDING_COUNT)],
                                             std::string(static_cast<size_t>(i), 'v'),
                                             "",
                                             ""};
    for (size_t line = 0; line < values.size(); ++line) {
      std::string expected = values[line];
      // Padding to the full column also catches stray characters left after a short value.
      expected.resize(30, ' ');
      EXPECT_EQ(f.shown(0, param_row(DIALOG_AT, static_cast<int>(line)), value_col(DIALOG_AT), 30), expected)
          << "case " << i << " line " << line;
    }
  }
}

// The first key opens a line's list by its hot letter and the second picks an entry by its letter.
// The "nothing" case pins the starting values, so the other cases show that a line changes its own
// parameter and, for the type, the valid characters too.
TEST(FieldParams, LinesSetTheirParameters) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;  // after them, Esc leaves the menu
    FieldType type;
    uint8_t prompt, required;
    Alignment alignment;
    Keywording keywording;
    std::string valid;
  };
  using A = Alignment;
  using K = Keywording;
  using T = FieldType;
  // The lower-case p shows that hot letters work in either case. In the last case Down moves to
  // the type line, Enter opens its list, End goes to the last entry and Enter takes it.
  const Case cases[] = {
      {"nothing", {}, T::character, 1, 0, A::none, K::none, ""},
      {"type Date", {char_key('T'), char_key('D')}, T::date, 1, 0, A::none, K::none, "0..9/"},
      {"type list left by Esc", {char_key('T'), BIOS_KEY_ESC}, T::character, 1, 0, A::none, K::none, ""},
      {"prompt No", {char_key('p'), char_key('N')}, T::character, 0, 0, A::none, K::none, ""},
      {"required Yes", {char_key('R'), char_key('Y')}, T::character, 1, 1, A::none, K::none, ""},
      {"alignment Right", {char_key('A'), char_key('R')}, T::character, 1, 0, A::right, K::none, ""},
      {"keywording First", {char_key('K'), char_key('F')}, T::character, 1, 0, A::none, K::first, ""},
      {"by arrows and Enter",
       {BIOS_KEY_DOWN, BIOS_KEY_ENTER, BIOS_KEY_END, BIOS_KEY_ENTER},
       T::name_first_last,
       1,
       0,
       A::none,
       K::none,
       "A..Za..z .'-"},
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    const int slot = f.select_field("F", 3, 5, 3, 12);  // 1 x 8: every type
    std::vector<uint16_t> keys = c.keys;
    keys.push_back(BIOS_KEY_ESC);
    EXPECT_EQ(f.run(keys), ParamsExit::escaped) << c.what;
    const FieldRecord& r = f.field(slot);
    EXPECT_EQ(r.type, c.type) << c.what;
    EXPECT_EQ(r.prompt_with_name, c.prompt) << c.what;
    EXPECT_EQ(r.required, c.required) << c.what;
    EXPECT_EQ(r.alignment, c.alignment) << c.what;
    EXPECT_EQ(r.keywording, c.keywording) << c.what;
    // An absent list and an empty one both pass as "" here.
    EXPECT_EQ(r.valid_chars.value_or(""), c.valid) << c.what;
    // No key left over proves that the menu stayed open until the final Esc.
    EXPECT_EQ(f.backend.keys_left(), 0u) << c.what;
  }
}

// Decimal 2 is allowed for a numeric field but not for a character one, so the change has to reset
// it.
TEST(FieldParams, NewTypeResetsAlignmentAndListAndShowsThemAtOnce) {
  ParamsFixture f;
  const int slot = f.select_field("F", 3, 5, 3, 8);  // 1 x 4
  FieldRecord& r = f.field(slot);
  r.type = FieldType::numeric;
  r.alignment = Alignment::decimal2;
  r.valid_chars = "0..9.";
  f.run({char_key('T'), char_key('C'), BIOS_KEY_ESC});
  EXPECT_EQ(r.type, FieldType::character);
  EXPECT_EQ(r.alignment, Alignment::none);
  // The "?" makes an absent list fail: the default list of Character must be present and empty.
  EXPECT_EQ(r.valid_chars.value_or("?"), "");
  // The menu as it waited for Esc: both values already redrawn.
  EXPECT_EQ(f.shown(2, param_row(DIALOG_AT, 1), value_col(DIALOG_AT), 10), "Character ");
  // T was key 0 and C key 1, so frame 2 was taken at Esc. Without the refresh bits from
  // type_changed these lines would still show the old texts.
  EXPECT_EQ(f.shown(2, param_row(DIALOG_AT, 4), value_col(DIALOG_AT), 10), "None      ");
  EXPECT_EQ(f.shown(2, param_row(DIALOG_AT, 6), value_col(DIALOG_AT), 10), std::string(10, ' '));
}

// choose_type compares the old type with the new one, so choosing Numeric on a numeric field must
// not reach type_changed.
TEST(FieldParams, SameTypeAgainLeavesAlignmentAndList) {
  ParamsFixture f;
  const int slot = f.select_field("F", 3, 5, 3, 8);
  FieldRecord& r = f.field(slot);
  r.type = FieldType::numeric;
  r.alignment = Alignment::decimal2;
  r.valid_chars = "1..5";
  f.run({char_key('T'), char_key('N'), BIOS_KEY_ESC});
  EXPECT_EQ(r.alignment, Alignment::decimal2);
  EXPECT_EQ(r.valid_chars.value_or(""), "1..5");
}

// Refresh 0x40 is bit 6, the valid-character line, which is set in all the cases; 0x50 adds bit 4,
// the alignment line, when the alignment was reset. The pairs differ in size alone: Decimal 3
// survives a width of 4 but not 3, and Word Wrap survives a height of 2 but not 1.
TEST(FieldParams, TypeChangedKeepsOnlyWhatTheNewTypeAllows) {
  struct Case {
    FieldType type;  // the new type
    Alignment alignment;
    int height, width;
    Alignment after;
    uint16_t refresh;
  };
  using A = Alignment;
  using T = FieldType;
  const Case cases[] = {
      {T::character, A::decimal2, 1, 4, A::none, 0x50},
      {T::numeric, A::left, 1, 4, A::left, 0x40},
      {T::numeric, A::decimal3, 1, 4, A::decimal3, 0x40},
      {T::numeric, A::decimal3, 1, 3, A::none, 0x50},
      {T::character, A::word_wrap, 2, 4, A::word_wrap, 0x40},
      {T::character, A::word_wrap, 1, 4, A::none, 0x50},
      {T::date, A::right, 1, 8, A::right, 0x40},
  };
  for (const Case& c : cases) {
    FieldRecord r = new_field_record();
    r.type = c.type;
    r.alignment = c.alignment;
    r.valid_chars = "x";
    uint16_t refresh = 0;
    type_changed(r, c.height, c.width, &refresh);
    EXPECT_EQ(r.alignment, c.after) << static_cast<int>(c.type) << " " << static_cast<int>(c.alignment);
    EXPECT_EQ(refresh, c.refresh);
    // The record began with "x", and an absent list also reads as "x" here, so the test passes
    // only if a different list was stored.
    EXPECT_NE(r.valid_chars.value_or("x"), "x");
  }
}

// With an empty name S brings up the message, Space dismisses it, and the menu is still there to
// take C or Esc.
TEST(FieldParams, SaveNeedsANameAndCancelOrEscLeave) {
  const std::string needed = "A unique, non-empty name must be supplied for each field";
  struct Case {
    std::string name;
    std::vector<uint16_t> keys;
    ParamsExit exit;
    bool message;
  };
  const Case cases[] = {
      {"", {char_key('S'), BIOS_KEY_SPACE, char_key('C')}, ParamsExit::cancelled, true},
      {"", {char_key('S'), BIOS_KEY_SPACE, BIOS_KEY_ESC}, ParamsExit::escaped, true},
      {"Total", {char_key('S')}, ParamsExit::saved, false},
      {"Total", {char_key('C')}, ParamsExit::cancelled, false},
      {"Total", {BIOS_KEY_ESC}, ParamsExit::escaped, false},
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    f.select_field("x", 3, 5, 3, 9);
    // The first field added to a new fixture is in slot 0; its name "x" is replaced by the one
    // under test.
    f.field(0).name = c.name;
    EXPECT_EQ(f.run(c.keys), c.exit);
    EXPECT_EQ(f.backend.keys_left(), 0u);
    if (c.message) {
      // The message was on screen when Space, key 1, was taken.
      EXPECT_EQ(message_line(f, 1, 0, needed.size(), needed.size()), needed);
    }
  }
  // A new field (its slot allocated, not yet in use) whose name was never entered.
  ParamsFixture fresh;
  const int slot = *allocate_slot(fresh.d.tmpl.fields);
  fresh.d.edit.selection = static_cast<uint8_t>(slot);
  fresh.d.edit.height = fresh.d.edit.width = 1;
  EXPECT_EQ(fresh.run({char_key('S'), BIOS_KEY_SPACE, char_key('C')}), ParamsExit::cancelled);
  EXPECT_EQ(message_line(fresh, 1, 0, needed.size(), needed.size()), needed);
  fresh.field(slot).name.reset();  // absent counts as empty
  EXPECT_EQ(fresh.run({char_key('S'), BIOS_KEY_SPACE, BIOS_KEY_ESC}), ParamsExit::escaped);
  // Frames add up over both runs of this fixture. The first run took keys 0 to 2, so the second
  // run's Space is key 4.
  EXPECT_EQ(message_line(fresh, 4, 0, needed.size(), needed.size()), needed);
}

// CELL_TEXT is not a slot number. No frames means that the dialog returned without waiting for a
// key.
TEST(FieldParams, DialogNeedsASelectedField) {
  ParamsFixture f;
  f.d.edit.selection = CELL_TEXT;
  EXPECT_EQ(field_parameters_dialog(f.d, DIALOG_AT), ParamsExit::cancelled);
  EXPECT_TRUE(f.backend.frames.empty());
}

// Calls param_action directly, because the menu has no line that would pass such a number.
void run_action_of_line(int line) {
  ParamsFixture f;
  f.select_field("F", 3, 5, 3, 9);
  f.keys({BIOS_KEY_SPACE});
  ParamDialog dialog{f.d, 0, DIALOG_AT, ParamsExit::escaped};
  uint16_t refresh = 0;
  param_action(dialog, line, &refresh);
}

TEST(FieldParamsDeathTest, ActionForALineOutside0To8IsInternalError3401) {
  EXPECT_EXIT(run_action_of_line(9), testing::ExitedWithCode(3401 & 0xFF), "");
  EXPECT_EXIT(run_action_of_line(-1), testing::ExitedWithCode(3401 & 0xFF), "");
}

// Both texts are 40 characters long, more than the 30 columns of the value column. Frame 0 is the
// menu, frame 1 the open name entry and frame 2 the menu again, waiting for S.
TEST(FieldParams, LongTextsFromAFileAreShownCutAndKeptWhole) {
  ParamsFixture f;
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 characters
  const std::string valid = "0123456789" + std::string(30, 'v');
  const int slot = f.select_field(name, 3, 5, 3, 9);
  f.field(slot).valid_chars = valid;
  // Name entry left by Esc, then Save.
  EXPECT_EQ(f.run({char_key('N'), BIOS_KEY_ESC, char_key('S')}), ParamsExit::saved);
  // Leaving the entry by Esc must not cut the name to the part that was visible.
  EXPECT_EQ(f.field(slot).name, name);
  EXPECT_EQ(f.field(slot).valid_chars, valid);
  // The value column shows both cut to 26 characters and "...".
  EXPECT_EQ(f.shown(0, param_row(DIALOG_AT, 0), value_col(DIALOG_AT), 30), name.substr(0, 26) + "... ");
  EXPECT_EQ(f.shown(0, param_row(DIALOG_AT, 6), value_col(DIALOG_AT), 30), valid.substr(0, 26) + "... ");
  // The entry line shows the first 30 characters inside its box.
  const int entry_row = DIALOG_AT.row + 6;
  const int entry_col = DIALOG_AT.col + 5;
  // 30 characters, two blanks and the box's right edge make the 33 compared.
  EXPECT_EQ(f.shown(1, entry_row, entry_col, 33), name.substr(0, 30) + "  \xB3");
  // Redrawn after the entry, the value is still cut, not shortened in the record.
  EXPECT_EQ(f.shown(2, param_row(DIALOG_AT, 0), value_col(DIALOG_AT), 30), name.substr(0, 26) + "... ");
}

}  // namespace
}  // namespace orq::gdn
