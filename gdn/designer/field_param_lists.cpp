// The parameter dialog's choice lists, their masks and the value texts.
#include "gdn/designer/field_param_lists.h"

#include <array>
#include <vector>

#include "gdn/screen/menu.h"

namespace orq::gdn {
namespace {

struct ChoiceLine {
  const char* text;
  const char* help;
};

// One list: its title, hot letters, lines and place below and right of the
// parameter menu's corner.
struct ChoiceData {
  const char* title;
  // One letter for each line, in line order: in "CNDLF" the L belongs to "name (Last, first)" and
  // the F to "name (First last)". A line added or moved needs its letter added or moved too.
  const char* hot_letters;
  int row_offset;
  int col_offset;
  std::vector<ChoiceLine> lines;
};

// The entries stand in the order of ChoiceList, whose value is used as the index without a range
// check, so a new list needs its enumerator and its entry at the same position. The table is
// static, so the returned reference stays valid.
const ChoiceData& data_of(ChoiceList list) {
  static const std::array<ChoiceData, 5> LISTS = {{
      {"Set field type",
       "CNDLF",
       4,
       7,
       {{"Character", "Any character data can appear in the field"},
        {"Number", "Only numeric values can appear in this field"},
        {"Date", "Only valid dates can appear in this field"},
        {"name (Last, first)", "Only names of the form \"Last-Name, First-Name\" can appear in this field"},
        {"name (First last)", "Only names of the form \"First-Name Last-Name\" can appear in this field"}}},
      {"Prompt with field name?",
       "YN",
       5,
       5,
       {{"Yes", "Each field will be prompted for with its name"},
        {"No", "The field's name will not appear when the field is entered"}}},
      {"Required field?",
       "YN",
       5,
       6,
       {{"Yes", "This field will be required to be entered"}, {"No", "This field will be optional"}}},
      {"Field alignment",
       "NLR123W",
       2,
       6,
       {{"None", "The field contents will be displayed as entered"},
        {"Left", "The field will be aligned on the leftmost column"},
        {"Right", "The field will be aligned on the rightmost column"},
        {"decimal 1", "The field will be aligned to one decimal place"},
        {"decimal 2", "The field will be aligned to two decimal places"},
        {"decimal 3", "The field will be aligned to three decimal places"},
        {"Word wrap", "The field will automatically wrap on word boundaries"}}},
      {"Field keywording",
       "NFA",
       5,
       5,
       {{"No keywording", "The contents of the field will not be keyworded"},
        {"keyword First", "The first word in the field will be keyworded"},
        {"keyword All", "All words in the field will be keyworded"}}},
  }};
  return LISTS[static_cast<size_t>(list)];
}

uint16_t bit(int line) { return static_cast<uint16_t>(1u << line); }

// The text of `value` in a table of names, empty for a value beyond it.
template <size_t N>
std::string name_in(const std::array<const char*, N>& names, int value) {
  // A value outside the table gives an empty text instead of a read past the end. The cast is
  // reached only once the value is known not to be negative.
  if (value < 0 || static_cast<size_t>(value) >= N) return "";
  return names[static_cast<size_t>(value)];
}

}  // namespace

uint16_t type_mask(int height, int width) {
  // More than one row rules out the other types whatever the width, so a 2 by 8 field gets 0x01.
  if (height > 1) return bit(0);
  uint16_t mask = bit(0) | bit(1);
  // The widths rise but the bits do not, because bits follow the list's line order. Width 3 gives
  // 0x13, width 4 adds bit 3 for 0x1B, and width 8 adds bit 2 for 0x1F.
  if (width >= 3) mask |= bit(4);
  if (width >= 4) mask |= bit(3);
  if (width >= 8) mask |= bit(2);
  return mask;
}

uint16_t alignment_mask(FieldType type, int height, int width) {
  uint16_t mask = bit(0) | bit(1) | bit(2);
  if (type == FieldType::character && height > 1) mask |= bit(6);
  // The decimal lines below depend on width alone: a Numeric field of 3 columns gets 0x07 + 0x08 +
  // 0x10 = 0x1F, on one row or more.
  if (type != FieldType::numeric) return mask;
  if (width >= 2) mask |= bit(3);
  if (width >= 3) mask |= bit(4);
  if (width >= 4) mask |= bit(5);
  return mask;
}

PopupWindow choice_window(Screen& screen, ChoiceList list, int menu_row, int menu_col, std::optional<uint16_t> mask) {
  const ChoiceData& data = data_of(list);
  PopupWindow w;
  w.row = menu_row + data.row_offset;
  w.col = menu_col + data.col_offset;
  w.title = data.title;
  w.frame_style = 0;
  for (const ChoiceLine& line : data.lines) {
    w.lines.emplace_back(line.text);
    w.help1.emplace_back(line.help);
    // An empty second help text for each line keeps the help lists as long as the line list, and
    // leaves the bottom screen row blank.
    w.help2.emplace_back();
  }
  w.help_on = true;
  // The colours are pointers into the screen's own table, so the window must not outlive the
  // screen.
  w.attr_normal = &screen.colours.menu_text;
  w.attr_selected = &screen.colours.menu_selected;
  w.attr_hot = &screen.colours.hot_letter;
  w.hot_letters = data.hot_letters;
  w.item_count = static_cast<int>(data.lines.size());
  // The mask is captured by value because the window is returned and outlives this parameter.
  // Without a mask no function is set, and no line is disabled.
  if (mask) w.enabled_mask = [m = *mask] { return m; };
  return w;
}

std::optional<int> run_choice(Screen& screen, ChoiceList list, int menu_row, int menu_col,
                              std::optional<uint16_t> mask) {
  PopupWindow w = choice_window(screen, list, menu_row, menu_col, mask);
  std::optional<int> chosen;
  // Capturing `chosen` by reference works because menu_run finishes before this function returns.
  // Esc leaves without a selection, so the result stays empty.
  w.on_select = [&chosen](int line, uint16_t*) {
    chosen = line;
    return 0;
  };
  menu_run(screen, w, true);
  return chosen;
}

std::string type_text(FieldType type) {
  // In enumerator order, and worded differently from the choice list ("Numeric" here, "Number"
  // there). Each value needs a text: an entry left out would be a null pointer, from which no
  // std::string may be built.
  static constexpr std::array<const char*, FIELD_TYPE_COUNT> NAMES = {"Character", "Numeric", "Date",
                                                                      "Name (last, first)", "Name (first last)"};
  return name_in(NAMES, static_cast<int>(type));
}

std::string alignment_text(Alignment alignment) {
  static constexpr std::array<const char*, ALIGNMENT_COUNT> NAMES = {"None",      "Left",      "Right",    "Decimal 1",
                                                                     "Decimal 2", "Decimal 3", "Word Wrap"};
  return name_in(NAMES, static_cast<int>(alignment));
}

std::string keywording_text(Keywording keywording) {
  // Value 0 reads "None" here, although its line in the choice list is "No keywording".
  static constexpr std::array<const char*, KEYWORDING_COUNT> NAMES = {"None", "First", "All"};
  return name_in(NAMES, static_cast<int>(keywording));
}

std::string yes_no_text(uint8_t flag) { return flag != 0 ? "Yes" : "No"; }

}  // namespace orq::gdn
