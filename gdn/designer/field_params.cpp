// The field parameters dialog: its menu, line actions and type consequences.
#include "gdn/designer/field_params.h"

#include <string>
#include <vector>

#include "gdn/designer/designer_errors.h"
#include "gdn/designer/field_param_entries.h"
#include "gdn/designer/field_param_lists.h"
#include "gdn/designer/keyword_neighbours.h"
#include "gdn/designer/valid_chars.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/menu.h"
#include "gdn/screen/popup_window.h"

namespace orq::gdn {
namespace {

// Runs the parameter menu over one field, tying a line number to the value shown, the action taken
// and the bit that asks for a redraw. field_parameters_dialog builds the menu, whose two callbacks
// refer back to one ParamDialog: param_value reads the field's record and param_action edits it in
// place. The result travels out through dialog.exit. These enumerators are the shared numbering,
// so the menu's texts, help, hot letters and refresh bits must keep this order.
enum ParamLine {
  LINE_NAME,
  LINE_TYPE,
  LINE_PROMPT,
  LINE_REQUIRED,
  LINE_ALIGNMENT,
  LINE_KEYWORDING,
  LINE_VALID_CHARS,
  LINE_SAVE,
  LINE_CANCEL,
  PARAM_LINE_COUNT
};

constexpr int VALUE_WIDTH = 30;

std::string text_of(const std::optional<std::string>& text) { return text ? *text : std::string(); }

// The value shown at the right of a line: a copy, so that shortening it for
// the value column leaves the record's own text whole.
std::string param_value(const FieldRecord& f, int line) {
  switch (line) {
    case LINE_NAME:
      return text_of(f.name);
    case LINE_TYPE:
      return type_text(f.type);
    case LINE_PROMPT:
      return yes_no_text(f.prompt_with_name);
    case LINE_REQUIRED:
      return yes_no_text(f.required);
    case LINE_ALIGNMENT:
      return alignment_text(f.alignment);
    case LINE_KEYWORDING:
      return keywording_text(f.keywording);
    case LINE_VALID_CHARS:
      return text_of(f.valid_chars);
    // Save and Cancel come here and show a blank value.
    default:
      return "";
  }
}

// The callbacks capture `dialog` by reference and the colours are pointers into its screen, so
// both must outlive the returned window.
PopupWindow parameter_menu(ParamDialog& dialog) {
  Screen& s = dialog.d.screen;
  PopupWindow w;
  w.row = dialog.at.row;
  w.col = dialog.at.col;
  w.title = "Set Field Parameters";
  w.frame_style = 0;
  w.lines = {"field Name", "field Type", "Prompt with name", "Required", "Alignment", "Keyword", "Valid character list",
             "Save",       "Cancel"};
  w.help1 = {"Enter name of field",
             "Enter type of field",
             "Specify whether or not the field should be prompted for when entered",
             "Specify whether or not the field is required to have a value",
             "Specify type of field alignment",
             "Specify what part(s) of the field should be automatically keyworded",
             "Specify what characters are valid for entry in this field",
             "Save the current parameter settings",
             "Cancel the current parameter settings"};
  w.help2.assign(PARAM_LINE_COUNT, "");
  w.help_on = true;
  w.attr_normal = &s.colours.menu_text;
  w.attr_selected = &s.colours.menu_selected;
  w.attr_hot = &s.colours.hot_letter;
  // Letter n selects line n: K, at index 5, is the Keyword line.
  w.hot_letters = "NTPRAKVSC";
  w.item_count = PARAM_LINE_COUNT;
  w.separators = "6";
  w.value_width = VALUE_WIDTH;
  w.value_of = [&dialog](int line) { return param_value(dialog.field(), line); };
  w.on_select = [&dialog](int line, uint16_t* refresh) { return param_action(dialog, line, refresh); };
  return w;
}

// An empty result means the list was left without a choice; the callers then keep the old value.
std::optional<int> choose(ParamDialog& dialog, ChoiceList list, std::optional<uint16_t> mask = std::nullopt) {
  return run_choice(dialog.d.screen, list, dialog.at.row, dialog.at.col, mask);
}

void choose_type(ParamDialog& dialog, uint16_t* refresh) {
  FieldRecord& f = dialog.field();
  const EditState& e = dialog.d.edit;
  // Kept so that picking the current type again has no consequences: a Numeric field with its own
  // list "1..5" keeps that list.
  const FieldType old = f.type;
  if (const auto k = choose(dialog, ChoiceList::type, type_mask(e.height, e.width))) f.type = FieldType(*k);
  if (f.type != old) type_changed(f, e.height, e.width, refresh);
}

// Line 0 of the Yes/No lists is Yes.
void choose_flag(ParamDialog& dialog, ChoiceList list, uint8_t* flag) {
  if (const auto k = choose(dialog, list)) *flag = *k == 0 ? 1 : 0;
}

void choose_alignment(ParamDialog& dialog) {
  FieldRecord& f = dialog.field();
  const EditState& e = dialog.d.edit;
  // This is the same mask that type_changed tests, so an alignment offered here is one that a
  // later check at this type and size accepts.
  if (const auto k = choose(dialog, ChoiceList::alignment, alignment_mask(f.type, e.height, e.width))) {
    f.alignment = Alignment(*k);
  }
}

void choose_keywording(ParamDialog& dialog) {
  if (const auto k = choose(dialog, ChoiceList::keywording)) dialog.field().keywording = Keywording(*k);
}

// Save needs a name; the neighbour warning does not stop it.
int save_line(ParamDialog& dialog) {
  if (text_empty(dialog.field().name)) {
    show_name_required(dialog.d.screen);
    // Nonzero keeps the menu open and leaves dialog.exit alone, so the name can still be entered.
    return 1;
  }
  adjacency_warning(dialog.d, dialog.slot);
  dialog.exit = ParamsExit::saved;
  return 0;
}

}  // namespace

// Choosing a type is the one action here that is handed `refresh`, because it can alter the
// alignment and the valid characters shown on other lines.
int param_action(ParamDialog& dialog, int line, uint16_t* refresh) {
  Designer& d = dialog.d;
  switch (line) {
    case LINE_NAME:
      name_entry(d, dialog.slot, dialog.at.row, dialog.at.col);
      return 1;
    case LINE_TYPE:
      choose_type(dialog, refresh);
      return 1;
    case LINE_PROMPT:
      choose_flag(dialog, ChoiceList::prompt, &dialog.field().prompt_with_name);
      return 1;
    case LINE_REQUIRED:
      choose_flag(dialog, ChoiceList::required, &dialog.field().required);
      return 1;
    case LINE_ALIGNMENT:
      choose_alignment(dialog);
      return 1;
    case LINE_KEYWORDING:
      choose_keywording(dialog);
      return 1;
    case LINE_VALID_CHARS:
      valid_chars_entry(d, dialog.slot, dialog.at.row, dialog.at.col);
      return 1;
    case LINE_SAVE:
      return save_line(dialog);
    case LINE_CANCEL:
      dialog.exit = ParamsExit::cancelled;
      return 0;
    default:
      internal_error(d.screen, ERROR_PARAM_LINE);
  }
}

// The record must already hold its new type. Bits are added to *refresh, so the caller starts it
// at zero.
void type_changed(FieldRecord& record, int height, int width, uint16_t* refresh) {
  const uint16_t allowed = alignment_mask(record.type, height, width);
  // Bit n of the mask stands for the alignment with value n. Decimal 3 has value 5: for a numeric
  // field of 1 x 4 bit 5 is set and it stays, at 1 x 3 the bit is clear and it becomes None.
  if (((allowed >> static_cast<int>(record.alignment)) & 1) == 0) {
    record.alignment = Alignment::none;
    *refresh |= 1u << LINE_ALIGNMENT;
  }
  // Replaced even when the alignment stays, so a list entered by hand is lost with the old type.
  record.valid_chars = default_list(record.type);
  *refresh |= 1u << LINE_VALID_CHARS;
}

ParamsExit field_parameters_dialog(Designer& d, DialogPosition at) {
  // Checked first because the selection becomes the index into the records.
  if (!d.edit.field_selected()) return ParamsExit::cancelled;
  ParamDialog dialog{d, d.edit.selection, at};
  PopupWindow menu = parameter_menu(dialog);
  menu_run(d.screen, menu, true);
  // Esc runs no line action, so the initial `escaped` is what remains.
  return dialog.exit;
}

ParameterDialog field_parameters_seam() {
  ParameterDialog seam;
  seam.run = [](Designer& d) {
    const ParamsExit exit = field_parameters_dialog(d, DialogPosition{d.edit.dialog_row, d.edit.dialog_col});
    // The field modes see no difference between Esc and Cancel.
    return exit == ParamsExit::saved ? DialogExit::save : DialogExit::cancel;
  };
  seam.type_changed = [](Designer& d) {
    uint16_t refresh = 0;  // no menu is open to show the changed lines
    type_changed(d.tmpl.fields.records[d.edit.selection], d.edit.height, d.edit.width, &refresh);
  };
  return seam;
}

}  // namespace orq::gdn
