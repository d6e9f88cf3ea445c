// Starting, finishing and cancelling the resize of a field.
#include "gdn/designer/field_resizing.h"

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_param_lists.h"
#include "gdn/designer/parameter_dialog_run.h"
#include "gdn/designer/rubber_band.h"
#include "gdn/screen/speaker.h"

namespace orq::gdn {
namespace {

// After the rectangle changed: a type the new size forbids becomes Character,
// then the dialog's own consequences of the type (alignment, valid
// characters) are applied to the record through `type_changed`.
void adjust_type(Designer& d, FieldRecord& record) {
  if (!type_fits_size(record.type, d.edit.height, d.edit.width)) record.type = FieldType::character;
  d.dialog.type_changed(d);
}

// Enter: the band becomes the field's new rectangle if the dialog accepts it.
Mode finish_resize(Designer& d) {
  const uint8_t slot = d.edit.selection;
  FieldRecord& record = d.tmpl.fields.records[slot];
  const FrameRect rect = band_rect(d.edit);
  FieldRecord shown;
  set_field_rect(shown, rect);
  draw_field(d, shown, d.screen.colours.frame_bright);
  if (rect == field_rect(record)) {
    draw_status_line(d);
    draw_mode_labels(d, Mode::idle);
    return Mode::idle;
  }
  d.edit.height = rect.bottom - rect.top + 1;
  d.edit.width = rect.right - rect.left + 1;
  place_dialog(d.edit, rect.top, rect.left);
  // The record and the whole map as they were, covered text included: a
  // cancelled dialog puts both back.
  FieldRecord backup;
  duplicate_record(backup, record);
  const CellMap map_before = d.tmpl.cells;
  set_field_rect(record, rect);
  clear_field_cells(d.screen, d.tmpl.cells, backup);
  mark_field_cells(d.screen, d.tmpl.cells, record, slot);
  adjust_type(d, record);
  if (parameter_dialog_run(d)) {
    draw_band(d, rect);
    d.tmpl.cells = map_before;
    free_record_texts(record);
    duplicate_record(record, backup);
    draw_status_line(d);
    draw_mode_labels(d, Mode::resizing);
    return Mode::resizing;
  }
  draw_status_line(d);
  draw_mode_labels(d, Mode::idle);
  return Mode::idle;
}

constexpr BandMode RESIZING_BAND = {Mode::resizing, finish_resize, cancel_resize};

}  // namespace

bool type_fits_size(FieldType type, int height, int width) {
  return ((type_mask(height, width) >> static_cast<int>(type)) & 1) != 0;
}

Mode start_resize(Designer& d) {
  EditState& e = d.edit;
  if (!e.field_selected()) {
    beep_refuse(d.screen);
    return Mode::idle;
  }
  const FieldRecord& record = d.tmpl.fields.records[e.selection];
  d.resize.saved_row = e.row;
  d.resize.saved_col = e.col;
  e.height = record.bottom - record.top + 1;
  e.width = record.right - record.left + 1;
  draw_field_rectangle(d, record);
  if (e.row >= record.top + e.height / 2) {
    e.row = record.bottom;
    e.anchor_row = record.top;
  } else {
    e.row = record.top;
    e.anchor_row = record.bottom;
  }
  if (e.col >= record.left + e.width / 2) {
    e.col = record.right;
    e.anchor_col = record.left;
  } else {
    e.col = record.left;
    e.anchor_col = record.right;
  }
  return Mode::resizing;
}

Mode resizing_key(Designer& d, uint16_t key) { return band_mode_key(d, key, RESIZING_BAND); }

void cancel_resize(Designer& d) {
  erase_rect(d, band_rect(d.edit));
  draw_field(d, d.tmpl.fields.records[d.edit.selection], d.screen.colours.frame_bright);
  d.edit.row = d.resize.saved_row;
  d.edit.col = d.resize.saved_col;
}

}  // namespace orq::gdn
