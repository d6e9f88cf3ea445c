// Starting, finishing and cancelling the creation of a field.
#include "gdn/designer/field_creation.h"

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/parameter_dialog_run.h"
#include "gdn/designer/rubber_band.h"
#include "gdn/screen/messages.h"

namespace orq::gdn {
namespace {

constexpr uint8_t MIDDLE_DOT = 250;

// Enter: the band becomes the field's rectangle and the dialog decides.
Mode finish_creation(Designer& d) {
  const uint8_t slot = d.edit.selection;
  FieldRecord& record = d.tmpl.fields.records[slot];
  const FrameRect rect = band_rect(d.edit);
  place_dialog(d.edit, rect.top, rect.left);
  // The record takes the rectangle while its slot is still free, so the dialog already finds the
  // new field's position and size there.
  set_field_rect(record, rect);
  draw_field(d, record, d.screen.colours.frame_bright);
  // True means the dialog was not accepted: the band is drawn again as dots and creating mode goes
  // on, so a 1x2 band can be widened to 1x3 and entered again.
  if (parameter_dialog_run(d)) {
    draw_band(d, rect);
    draw_status_line(d);
    draw_mode_labels(d, Mode::creating);
    return Mode::creating;
  }
  // The map and in_use change only after acceptance; until then cancel_creation can redraw from
  // the map and tell that the slot is uncommitted.
  mark_field_cells(d.screen, d.tmpl.cells, record, slot);
  d.tmpl.fields.in_use[slot] = true;
  draw_status_line(d);
  draw_mode_labels(d, Mode::idle);
  return Mode::idle;
}

constexpr BandMode CREATING_BAND = {Mode::creating, finish_creation, cancel_creation};

}  // namespace

Mode start_creation(Designer& d) {
  EditState& e = d.edit;
  const std::optional<int> slot = allocate_slot(d.tmpl.fields);
  if (!slot) {
    e.selection = CELL_EMPTY;
    PopupWindow box = message_window(d.screen, {"   You have created the maximum number of fields",
                                                "Fields must be deleted before new ones can be created"});
    message_box(d.screen, box);
    return Mode::idle;
  }
  // Selecting the slot does not reserve it: in_use stays false until finish_creation.
  e.selection = static_cast<uint8_t>(*slot);
  e.anchor_row = e.row;
  e.anchor_col = e.col;
  // The size may be left over from an earlier, larger field, so it is reset to the single cursor
  // cell.
  e.height = 1;
  e.width = 1;
  draw_frame_chars(d, 1, MIDDLE_DOT, e.row, e.col, d.screen.colours.frame_reverse);
  return Mode::creating;
}

Mode creating_key(Designer& d, uint16_t key) { return band_mode_key(d, key, CREATING_BAND); }

void cancel_creation(Designer& d) {
  erase_rect(d, band_rect(d.edit));
  const uint8_t slot = d.edit.selection;
  // The selection is checked before it indexes the tables, and a slot already in use keeps its
  // name.
  if (is_field_kind(slot) && !d.tmpl.fields.in_use[slot]) d.tmpl.fields.records[slot].name.reset();
  d.edit.selection = CELL_EMPTY;
}

}  // namespace orq::gdn
