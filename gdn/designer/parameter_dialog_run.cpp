// The parameter dialog run and the dialog's placement.
#include "gdn/designer/parameter_dialog_run.h"

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/field_param_entries.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/messages.h"

namespace orq::gdn {
namespace {

// The dialog's own "already in use" box, over a status line and key labels
// drawn again (the dialog left its help texts there).
void show_name_taken(Designer& d) {
  draw_status_line(d);
  draw_mode_labels(d, d.edit.mode);
  show_name_in_use(d.screen);
}

// The cancel warning with the status-line clock held still while it waits.
bool cancel_confirmed(Screen& s) {
  s.clock_suppressed = true;
  const bool yes = confirm_cancel(s);
  s.clock_suppressed = false;
  return yes;
}

}  // namespace

void place_dialog(EditState& e, int top, int left) {
  e.dialog_row = top <= 12 ? 10 : 2;
  e.dialog_col = left <= 20 ? 17 : 1;
}

bool parameter_dialog_run(Designer& d) {
  const uint8_t slot = d.edit.selection;
  FieldTable& table = d.tmpl.fields;
  FieldRecord& record = table.records[slot];
  FieldRecord backup;
  duplicate_record(backup, record);
  const uint16_t fingerprint = field_fingerprint(d.tmpl, slot, 0);
  bool cancelled = false;
  for (;;) {
    cancelled = d.dialog.run(d) == DialogExit::cancel;
    if (!cancelled && name_in_use_elsewhere(d.tmpl, slot, record.name.value_or(""))) {
      show_name_taken(d);
      continue;
    }
    if (cancelled && field_fingerprint(d.tmpl, slot, 0) != fingerprint && !cancel_confirmed(d.screen)) continue;
    break;
  }
  if (cancelled) {
    free_record_texts(record);
    duplicate_record(record, backup);
  } else {
    table.in_use[slot] = true;
  }
  if (table.in_use[slot] && text_empty(record.name)) internal_error(d.screen, ERROR_COMMITTED_NO_NAME);
  return cancelled;
}

void edit_field_parameters(Designer& d) {
  const FieldRecord& record = d.tmpl.fields.records[d.edit.selection];
  d.edit.height = record.bottom - record.top + 1;
  d.edit.width = record.right - record.left + 1;
  place_dialog(d.edit, record.top, record.left);
  parameter_dialog_run(d);
  draw_status_line(d);
  draw_mode_labels(d, Mode::idle);
}

}  // namespace orq::gdn
