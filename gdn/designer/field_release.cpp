// Release and delete of fields.
#include "gdn/designer/field_release.h"

#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/screen/internal_error.h"

namespace orq::gdn {

// Takes a field off the screen, the cell map and the slot table. release_field empties one slot;
// delete_selected_field calls it first, then closes the gap, so after slot 4 goes, slot 5 becomes
// 4.
void release_field(Designer& d, int slot) {
  if (!d.edit.field_selected()) internal_error(d.screen, ERROR_RELEASE_SELECTION);
  if (slot < 0 || slot >= MAX_FIELDS || !d.tmpl.fields.in_use[static_cast<size_t>(slot)]) return;
  FieldRecord& r = d.tmpl.fields.records[static_cast<size_t>(slot)];
  free_record_texts(r);
  erase_field(d, r);
  clear_field_cells(d.screen, d.tmpl.cells, r);
  d.tmpl.fields.in_use[static_cast<size_t>(slot)] = false;
}

void delete_selected_field(Designer& d) {
  const uint8_t slot = d.edit.selection;
  if (!is_field_kind(slot) || !d.tmpl.fields.in_use[slot]) internal_error(d.screen, ERROR_DELETE_SELECTION);
  release_field(d, slot);
  FieldTable& t = d.tmpl.fields;
  for (int s = slot + 1; s < MAX_FIELDS; ++s) {
    const size_t i = static_cast<size_t>(s);
    // The cells get the new number while the record is still in its old slot.
    if (t.in_use[i]) mark_field_cells(d.screen, d.tmpl.cells, t.records[i], s - 1, 0);
    move_record(t, t.records[i], s - 1);
    t.in_use[i - 1] = t.in_use[i];
    t.in_use[i] = false;
  }
  // Cleared last, because release_field requires a slot number.
  d.edit.selection = CELL_EMPTY;
}

}  // namespace orq::gdn
