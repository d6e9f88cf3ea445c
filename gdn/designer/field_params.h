// The field parameters dialog: the "Set Field Parameters" menu over one
// field of the template, its line actions (name, type, prompt, required,
// alignment, keywording, valid characters, Save, Cancel) and the
// consequences of a new type.
//
// The dialog edits the field in its slot in place. Backing the field up,
// the duplicate-name check when the dialog closes, the question before
// changes are thrown away and committing or restoring the field belong to
// the caller (the dialog run of field creation, resizing, paste and Enter).
#pragma once

#include <cstdint>

#include "gdn/designer/designer.h"
#include "gdn/designer/template_model.h"

namespace orq::gdn {

// Screen row and column of the parameter menu's corner; its lists and
// entry boxes open relative to it.
struct DialogPosition {
  int row = 10;
  int col = 17;
};

// How the dialog was left.
enum class ParamsExit {
  saved,      // the Save line, with a non-empty name
  cancelled,  // the Cancel line
  escaped,    // Esc
};

// One run of the dialog: the field in `slot`, whose rectangle is
// d.edit.height rows by d.edit.width columns (these choose which types and
// alignments are offered).
struct ParamDialog {
  Designer& d;
  int slot = 0;
  DialogPosition at;
  ParamsExit exit = ParamsExit::escaped;

  FieldRecord& field() { return d.tmpl.fields.records[static_cast<size_t>(slot)]; }
};

// Runs the dialog on the field of the selected slot (d.edit.selection) at
// `at` and says how it was left. The menu closes only by Save, Cancel or
// Esc; the screen under it is put back, rows 23 and 24 (help) are the
// caller's to redraw. A selection that is not a slot number changes
// nothing and gives `cancelled`.
ParamsExit field_parameters_dialog(Designer& d, DialogPosition at);

// The menu's line action: nonzero keeps the menu open. Sets bits of
// *refresh for the other lines whose values it changed. A line outside
// 0..8 is internal error 3401.
int param_action(ParamDialog& dialog, int line, uint16_t* refresh);

// After the type of `record` changed: an alignment the new type and the
// size do not allow becomes None (bit 4 of *refresh), and the valid-character
// list becomes the type's default list (bit 6).
void type_changed(FieldRecord& record, int height, int width, uint16_t* refresh);

// The dialog as the field modes call it (Designer::dialog): `run` opens it
// at the dialog position of the editing state (set by the dialog placement)
// and reports Save, or Cancel for its Cancel line and Esc; `type_changed`
// applies the consequences of a new type to the selected field at the size
// in the editing state.
ParameterDialog field_parameters_seam();

}  // namespace orq::gdn
