// The parameter dialog run and the dialog's placement.
#include "gdn/designer/parameter_dialog_run.h"

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/messages.h"

namespace orq::gdn {
namespace {

// Whether another field in use has exactly this slot's name.
bool name_taken(const FieldTable& table, uint8_t slot) {
  const std::string name = table.records[slot].name.value_or("");
  for (int other = 0; other < MAX_FIELDS; ++other) {
    if (other == slot || !table.in_use[static_cast<size_t>(other)]) continue;
    if (table.records[static_cast<size_t>(other)].name.value_or("") == name) return true;
  }
  return false;
}

void show_name_taken(Designer& d) {
  draw_status_line(d);
  draw_mode_labels(d, d.edit.mode);
  PopupWindow box =
      message_window(d.screen, {"    This field name is already in use", "Please choose another name for this field"});
  message_box(d.screen, box);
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

bool dialog_available(const Designer& d) { return static_cast<bool>(d.dialog.run); }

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
    if (!cancelled && name_taken(table, slot)) {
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
