// Copy, cut and paste of fields.
#include "gdn/designer/clipboard.h"

#include <optional>
#include <string>
#include <vector>

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/field_release.h"
#include "gdn/designer/parameter_dialog_run.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/speaker.h"

namespace orq::gdn {
namespace {

void show_message(Designer& d, std::vector<std::string> lines) {
  PopupWindow box = message_window(d.screen, std::move(lines));
  message_box(d.screen, box);
}

// Whether any cell of the rectangle belongs to a field.
bool overlaps_field(Designer& d, const FieldRecord& r) {
  // The corners belong to the field, so both loops include their end. The caller has already
  // refused a rectangle that reaches past the bottom or right edge of the frame.
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      if (is_field_kind(cell_kind(d.screen, d.tmpl.cells, row, col))) return true;
    }
  }
  return false;
}

// The clipboard's field with its rectangle moved to the cursor.
FieldRecord at_cursor(const Designer& d, int height, int width) {
  FieldRecord r = d.clipboard;
  r.top = static_cast<uint8_t>(d.edit.row);
  r.left = static_cast<uint8_t>(d.edit.col);
  // The corners are inclusive, hence the - 1: height 3 at row 18 ends at row 20.
  r.bottom = static_cast<uint8_t>(d.edit.row + height - 1);
  r.right = static_cast<uint8_t>(d.edit.col + width - 1);
  return r;
}

}  // namespace

void copy_field(Designer& d) {
  if (!d.edit.field_selected()) {
    beep_alert(d.screen);
    return;
  }
  copy_to_clipboard(d.screen, d.clipboard, d.tmpl.fields.records[d.edit.selection]);
}

void cut_field(Designer& d) {
  if (!d.edit.field_selected()) {
    beep_alert(d.screen);
    return;
  }
  // The copy must come first, as the deletion takes away the record it is made from.
  copy_field(d);
  delete_selected_field(d);
}

void paste_field(Designer& d) {
  // A clipboard record without a name stands for an empty clipboard.
  if (!d.clipboard.name) {
    show_message(d, {"There is nothing to PASTE into your", "text,  because nothing has yet been",
                     "CUT or COPIED  into the  clipboard."});
    return;
  }
  const int height = d.clipboard.bottom - d.clipboard.top + 1;
  const int width = d.clipboard.right - d.clipboard.left + 1;
  // Compares the last row and column the field would cover, so one that ends exactly on the
  // frame's edge is accepted.
  if (d.edit.row + height - 1 > FRAME_ROWS || d.edit.col + width - 1 > LAST_FRAME_COL) {
    show_message(d, {"The field in the clipboard will not fit in the frame"});
    return;
  }
  const FieldRecord target = at_cursor(d, height, width);
  if (overlaps_field(d, target)) {
    show_message(d, {"The field in the clipboard would overlap an existing field"});
    return;
  }
  // The slot is not marked in use until the dialog has been accepted, so a cancelled paste has no
  // mark to take back.
  const std::optional<int> slot = allocate_slot(d.tmpl.fields);
  if (!slot) {
    show_message(d, {"   You have created the maximum number of fields",
                     "Fields must be deleted before new ones can be created"});
    return;
  }

  // The clipboard keeps the new rectangle even if the dialog is cancelled; the next paste needs
  // only its size, which is unchanged.
  d.clipboard = target;
  draw_field(d, d.clipboard, d.screen.colours.frame_bright);
  FieldRecord pasted;
  // The template gets a duplicate of its own, so the clipboard still holds the field for another
  // paste.
  duplicate_record(pasted, d.clipboard);
  move_record(d.tmpl.fields, pasted, *slot);
  // The dialog is handed only the designer, so the selection and size must describe the new field
  // before it runs.
  d.edit.selection = static_cast<uint8_t>(*slot);
  d.edit.height = height;
  d.edit.width = width;
  // Placed from the paste position, never from wherever an earlier dialog
  // opened.
  place_dialog(d.edit, target.top, target.left);

  FieldRecord& record = d.tmpl.fields.records[static_cast<size_t>(*slot)];
  // True means the dialog was cancelled. The field's cells have not been marked yet, so the text
  // cells under it are still in the template.
  if (parameter_dialog_run(d)) {
    erase_field(d, record);
    free_record_texts(record);
    // The selection still names the abandoned slot; it is read again from the cell under the
    // cursor, be it text or empty.
    d.edit.selection = cell_kind(d.screen, d.tmpl.cells, d.edit.row, d.edit.col);
  } else {
    d.tmpl.fields.in_use[static_cast<size_t>(*slot)] = true;
    mark_field_cells(d.screen, d.tmpl.cells, record, *slot);
  }
  if (d.edit.field_selected() && d.tmpl.fields.in_use[d.edit.selection] &&
      text_empty(d.tmpl.fields.records[d.edit.selection].name)) {
    internal_error(d.screen, ERROR_COMMITTED_NO_NAME);
  }
  // The dialog may have covered the bottom rows, so they are drawn again on both paths.
  draw_status_line(d);
  draw_mode_labels(d, d.edit.mode);
}

}  // namespace orq::gdn
