// The name and valid-character entry boxes of the field parameters dialog.
#include "gdn/designer/field_param_entries.h"

#include <string>
#include <vector>

#include "gdn/designer/valid_chars.h"
#include "gdn/screen/entry_line.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/popup_window.h"

namespace orq::gdn {
namespace {

// The lines are moved into the window, so callers pass a fresh list for each message. In the tests
// the box waits for Space, and only then does the entry loop go on.
void show_message(Screen& screen, std::vector<std::string> lines) {
  PopupWindow box = message_window(screen, std::move(lines));
  message_box(screen, box);
}

// An entry box (35 columns by 5 rows) below and right of the menu's corner,
// open, its interior blanked in message_text.
PopupWindow open_entry_box(Screen& screen, const char* title, int menu_row, int menu_col) {
  PopupWindow box;
  box.row = menu_row + 4;
  box.col = menu_col + 3;
  box.title = title;
  box.frame_style = 2;
  box.attr_normal = &screen.colours.message_frame;
  // The middle line of 31 blanks sets the size: with the frame and one blank on either side it
  // makes 35 columns, and three lines plus the frame make 5 rows.
  box.lines = {"", std::string(ENTRY_WIDTH + 1, ' '), ""};
  pop_up(screen, box);
  // Must follow pop_up: nothing above sets height or width. For the 35 by 5 box this blanks 33
  // columns on each of the 3 inner rows.
  for (int row = box.row + 1; row < box.row + box.height - 1; ++row) {
    screen_put(screen, row, box.col + 1, std::string(static_cast<size_t>(box.width - 2), ' '), false,
               screen.colours.message_text);
  }
  return box;
}

EntryResult run_entry(Screen& screen, const PopupWindow& box, std::string_view initial) {
  const EntryLine line{box.row + 2, box.col + 2, ENTRY_WIDTH, screen.colours.message_frame,
                       screen.colours.message_text};
  return line_entry(screen, line, initial);
}

std::string text_of(const std::optional<std::string>& text) { return text ? *text : std::string(); }

}  // namespace

bool name_in_use_elsewhere(const Template& tmpl, int slot, std::string_view name) {
  for (int other = 0; other < MAX_FIELDS; ++other) {
    const size_t i = static_cast<size_t>(other);
    // A slot not in use can still hold a record with a name, so in_use decides. Skipping `slot`
    // itself lets a field keep its own name.
    if (other == slot || !tmpl.fields.in_use[i]) continue;
    const std::optional<std::string>& n = tmpl.fields.records[i].name;
    if (n && *n == name) return true;
  }
  return false;
}

void show_name_in_use(Screen& screen) {
  show_message(screen, {"    This field name is already in use", "Please choose another name for this field"});
}

void show_name_required(Screen& screen) {
  show_message(screen, {"A unique, non-empty name must be supplied for each field"});
}

void name_entry(Designer& d, int slot, int menu_row, int menu_col) {
  Screen& s = d.screen;
  FieldRecord& field = d.tmpl.fields.records[static_cast<size_t>(slot)];
  PopupWindow box = open_entry_box(s, "Enter Field Name", menu_row, menu_col);
  for (;;) {
    EntryResult entered = run_entry(s, box, text_of(field.name));
    if (entered.end == EntryEnd::cancelled) break;
    // Trimming comes before both checks, so " Other" is refused as a duplicate of "Other" and a
    // name of blanks counts as empty.
    trim(entered.text);
    if (entered.text.empty()) {
      show_name_required(s);
      continue;
    }
    if (name_in_use_elsewhere(d.tmpl, slot, entered.text)) {
      show_name_in_use(s);
      continue;
    }
    field.name = std::move(entered.text);
    break;
  }
  // Both ways out of the loop are breaks that lead here, so the box stays open through refusals
  // and is closed once.
  pop_down(s, box, true);
}

void valid_chars_entry(Designer& d, int slot, int menu_row, int menu_col) {
  Screen& s = d.screen;
  FieldRecord& field = d.tmpl.fields.records[static_cast<size_t>(slot)];
  PopupWindow box = open_entry_box(s, "Enter Valid Characters", menu_row, menu_col);
  // A working copy: refused text goes back here for mending while the field keeps its old list
  // until a new one passes.
  std::string start = text_of(field.valid_chars);
  for (;;) {
    EntryResult entered = run_entry(s, box, start);
    if (entered.end == EntryEnd::cancelled) break;
    // The text is checked untrimmed, because a blank may itself be a valid character. The refusal
    // message comes from list_check, so the loop shows none.
    if (!list_check(s, entered.text, field.type)) {
      start = std::move(entered.text);
      continue;
    }
    field.valid_chars = std::move(entered.text);
    break;
  }
  pop_down(s, box, true);
}

}  // namespace orq::gdn
