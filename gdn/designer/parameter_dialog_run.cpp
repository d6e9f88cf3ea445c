// The parameter dialog run and the dialog's placement.
#include "gdn/designer/parameter_dialog_run.h"

#include "gdn/designer/designer_errors.h"
#include "gdn/screen/internal_error.h"

namespace orq::gdn {

void place_dialog(EditState& e, int top, int left) {
  e.dialog_row = top <= 12 ? 10 : 2;
  e.dialog_col = left <= 20 ? 17 : 1;
}

bool dialog_available(const Designer& d) { return static_cast<bool>(d.dialog.run); }

bool parameter_dialog_run(Designer& d, bool /*new_field*/) {
  const uint8_t slot = d.edit.selection;
  FieldRecord& record = d.tmpl.fields.records[slot];
  FieldRecord backup;
  duplicate_record(backup, record);
  const bool cancelled = d.dialog.run(d) == DialogExit::cancel;
  if (cancelled) {
    free_record_texts(record);
    duplicate_record(record, backup);
  } else {
    d.tmpl.fields.in_use[slot] = true;
  }
  if (d.tmpl.fields.in_use[slot] && text_empty(record.name)) internal_error(d.screen, ERROR_COMMITTED_NO_NAME);
  return cancelled;
}

}  // namespace orq::gdn
