// Tests of the parameter dialog's choice lists: the masks for field sizes,
// the lists' texts and places, and choosing by hot letter.
#include "gdn/designer/field_param_lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gdn/designer/field_params_fixture.h"

namespace orq::gdn {
namespace {

using T = FieldType;

// The widths sit on both sides of each limit (2 and 3, 3 and 4, 7 and 8), so a limit moved by one
// column fails. The rows with height 2 and 20 show that height overrides width.
TEST(FieldParamLists, TypeMaskFollowsTheSize) {
  struct Case {
    int height, width;
    uint16_t mask;  // bits: 0 Character, 1 Number, 2 Date, 3 Name (last, first), 4 Name (first last)
  };
  const Case cases[] = {
      {1, 1, 0x03}, {1, 2, 0x03},  {1, 3, 0x13}, {1, 4, 0x1B}, {1, 7, 0x1B},
      {1, 8, 0x1F}, {1, 76, 0x1F}, {2, 1, 0x01}, {2, 8, 0x01}, {20, 76, 0x01},
  };
  for (const Case& c : cases) EXPECT_EQ(type_mask(c.height, c.width), c.mask) << c.height << "x" << c.width;
}

// Besides the width limits, the table pins two less obvious points: a Numeric field of two rows
// still gets its decimal lines, and a name field of two rows gets no Word wrap.
TEST(FieldParamLists, AlignmentMaskFollowsTypeAndSize) {
  struct Case {
    T type;
    int height, width;
    uint16_t mask;  // bits: 0 None, 1 Left, 2 Right, 3..5 Decimal 1..3, 6 Word wrap
  };
  const Case cases[] = {
      {T::character, 1, 10, 0x07}, {T::character, 2, 10, 0x47},      {T::character, 2, 1, 0x47},
      {T::numeric, 1, 1, 0x07},    {T::numeric, 1, 2, 0x0F},         {T::numeric, 1, 3, 0x1F},
      {T::numeric, 1, 4, 0x3F},    {T::numeric, 1, 76, 0x3F},        {T::numeric, 2, 4, 0x3F},
      {T::date, 1, 8, 0x07},       {T::name_last_first, 1, 8, 0x07}, {T::name_first_last, 2, 8, 0x07},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(alignment_mask(c.type, c.height, c.width), c.mask)
        << static_cast<int>(c.type) << " " << c.height << "x" << c.width;
  }
}

// The expected texts and offsets are written out here instead of being taken from the code under
// test, so a change of wording or place has to be made in both.
struct ListCase {
  ChoiceList list;
  int row_offset, col_offset;
  std::string title;
  std::vector<std::string> lines;
  std::vector<std::string> help;
};

// Keep this in ChoiceList order: the mask test below picks its entry by the enumerator's value.
const std::vector<ListCase>& list_cases() {
  static const std::vector<ListCase> cases = {
      {ChoiceList::type,
       4,
       7,
       "Set field type",
       {"Character", "Number", "Date", "name (Last, first)", "name (First last)"},
       {"Any character data can appear in the field", "Only numeric values can appear in this field",
        "Only valid dates can appear in this field",
        "Only names of the form \"Last-Name, First-Name\" can appear in this field",
        "Only names of the form \"First-Name Last-Name\" can appear in this field"}},
      {ChoiceList::prompt,
       5,
       5,
       "Prompt with field name?",
       {"Yes", "No"},
       {"Each field will be prompted for with its name", "The field's name will not appear when the field is entered"}},
      {ChoiceList::required,
       5,
       6,
       "Required field?",
       {"Yes", "No"},
       {"This field will be required to be entered", "This field will be optional"}},
      {ChoiceList::alignment,
       2,
       6,
       "Field alignment",
       {"None", "Left", "Right", "decimal 1", "decimal 2", "decimal 3", "Word wrap"},
       {"The field contents will be displayed as entered", "The field will be aligned on the leftmost column",
        "The field will be aligned on the rightmost column", "The field will be aligned to one decimal place",
        "The field will be aligned to two decimal places", "The field will be aligned to three decimal places",
        "The field will automatically wrap on word boundaries"}},
      {ChoiceList::keywording,
       5,
       5,
       "Field keywording",
       {"No keywording", "keyword First", "keyword All"},
       {"The contents of the field will not be keyworded", "The first word in the field will be keyworded",
        "All words in the field will be keyworded"}},
  };
  return cases;
}

TEST(FieldParamLists, ListsShowTheirTextsBesideTheMenu) {
  // Two menu corners are used, so a list drawn at a fixed place, not relative to the menu, would
  // fail at one of them.
  for (const DialogPosition at : {DialogPosition{10, 17}, DialogPosition{2, 1}}) {
    for (const ListCase& c : list_cases()) {
      ParamsFixture f;
      // Walk down every line, then leave.
      f.keys(std::vector<uint16_t>(c.lines.size() - 1, BIOS_KEY_DOWN));
      f.keys({BIOS_KEY_ESC});
      EXPECT_EQ(run_choice(f.screen, c.list, at.row, at.col), std::nullopt) << c.title;
      const int row = at.row + c.row_offset;
      const int col = at.col + c.col_offset;
      EXPECT_EQ(f.shown(0, row, col + 1, c.title.size()), c.title);
      EXPECT_EQ(f.shown(0, row, col, 1), "\xC9") << c.title;  // top left corner of a double frame
      for (size_t i = 0; i < c.lines.size(); ++i) {
        // The lines are read from frame 0, because the whole list is on the screen before the
        // first key is taken.
        EXPECT_EQ(f.shown(0, row + 1 + static_cast<int>(i), col + 2, c.lines[i].size()), c.lines[i]) << c.title;
        const std::string& help = c.help[i];
        // The help text follows the selection, so text i is looked for in frame i. It is centred
        // on column 40: a help text of 41 characters starts at 40 - 20 = 20.
        EXPECT_EQ(f.shown(i, 23, 40 - static_cast<int>(help.size()) / 2, help.size()), help) << c.title;
        EXPECT_EQ(f.backend.frame_row(i, 24), std::string(80, ' ')) << c.title;
      }
    }
  }
}

// A disabled line is shown in brackets, with "[" in the column where the enabled text would start.
// The blanks after the enabled texts are part of the check: "Date  " is as long as "[Date]", so a
// stray closing bracket would be caught.
TEST(FieldParamLists, MasksBracketTheLinesASizeDoesNotAllow) {
  struct Case {
    ChoiceList list;
    uint16_t mask;
    int line;
    std::string shown;
  };
  const Case cases[] = {
      {ChoiceList::type, type_mask(1, 7), 2, "[Date]"},
      {ChoiceList::type, type_mask(1, 8), 2, "Date  "},
      {ChoiceList::type, type_mask(2, 8), 1, "[Number]"},
      {ChoiceList::type, type_mask(2, 8), 0, "Character "},
      {ChoiceList::alignment, alignment_mask(T::numeric, 1, 3), 5, "[decimal 3]"},
      {ChoiceList::alignment, alignment_mask(T::numeric, 1, 3), 4, "decimal 2  "},
      {ChoiceList::alignment, alignment_mask(T::numeric, 1, 3), 6, "[Word wrap]"},
      {ChoiceList::alignment, alignment_mask(T::character, 2, 3), 6, "Word wrap  "},
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    f.keys({BIOS_KEY_ESC});
    // The return value is not needed here: the only key is Esc, and the check reads the list as
    // first drawn, in frame 0.
    run_choice(f.screen, c.list, DIALOG_AT.row, DIALOG_AT.col, c.mask);
    const ListCase& data = list_cases()[static_cast<size_t>(c.list)];
    const int row = DIALOG_AT.row + data.row_offset + 1 + c.line;
    EXPECT_EQ(f.shown(0, row, DIALOG_AT.col + data.col_offset + 2, c.shown.size()), c.shown) << c.shown;
  }
}

TEST(FieldParamLists, HotLettersChooseEnabledLines) {
  struct Case {
    ChoiceList list;
    std::optional<uint16_t> mask;
    std::vector<uint16_t> keys;
    std::optional<int> chosen;
    // The pitches expected, in order. An empty list means the choice was made without a sound.
    std::vector<uint16_t> signals;
  };
  const Case cases[] = {
      {ChoiceList::type, type_mask(1, 8), {char_key('d')}, 2, {}},
      {ChoiceList::type, type_mask(1, 8), {char_key('F')}, 4, {}},
      {ChoiceList::type, type_mask(1, 7), {char_key('D'), BIOS_KEY_ESC}, std::nullopt, {REFUSE_PITCH}},
      {ChoiceList::type, type_mask(1, 7), {BIOS_KEY_DOWN, BIOS_KEY_DOWN, BIOS_KEY_ENTER}, 3, {}},  // Date skipped
      {ChoiceList::prompt, std::nullopt, {char_key('n')}, 1, {}},
      {ChoiceList::required, std::nullopt, {char_key('y')}, 0, {}},
      {ChoiceList::required, std::nullopt, {char_key('x'), BIOS_KEY_ENTER}, 0, {BADKEY_PITCH}},
      {ChoiceList::alignment, alignment_mask(T::numeric, 1, 4), {char_key('3')}, 5, {}},
      {ChoiceList::alignment,
       alignment_mask(T::numeric, 1, 4),
       {char_key('W'), BIOS_KEY_ESC},
       std::nullopt,
       {REFUSE_PITCH}},
      {ChoiceList::keywording, std::nullopt, {char_key('a')}, 2, {}},
      {ChoiceList::keywording, std::nullopt, {BIOS_KEY_ESC}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    f.keys(c.keys);
    EXPECT_EQ(run_choice(f.screen, c.list, DIALOG_AT.row, DIALOG_AT.col, c.mask), c.chosen);
    EXPECT_EQ(signals_sounded(f.screen), c.signals);
    // A hot letter closes the list by itself, without Enter. A key left over would mean the list
    // ended too early.
    EXPECT_EQ(f.backend.keys_left(), 0u);
  }
}

}  // namespace
}  // namespace orq::gdn
