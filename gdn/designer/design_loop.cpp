// The design run, the design loop, the mode texts and the idle key table.
#include "gdn/designer/design_loop.h"

#include "gdn/designer/design_menu.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/designer/frame_editing.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Kept as a separate char and joined at run time. Inside a literal, the hex escape would also
// swallow following hex digits, such as the "c" of "create".
constexpr char DOT = '\xFA';  // code page 437 middle dot
// Up, down, left and right arrows in code page 437.
const std::string ARROWS = "\x18\x19\x1B\x1A";

bool ends_loop(int mode) { return mode == MODE_SAVE || mode == MODE_RELEASE || mode == MODE_PURGE; }

}  // namespace

std::string idle_title_text() {
  return std::string("Fields: <Ctrl [>") + DOT + "create,<Ctrl ]>" + DOT + "resize,<Shift Tab>" + DOT +
         "sequence,<Enter>" + DOT + "set params";
}

// Changes only the status state and draws nothing; callers follow it with draw_title_row and a
// status drawing call.
void set_mode_texts(Designer& d, int mode) {
  StatusState& st = d.status;
  switch (mode) {
    case MODE_IDLE:
      st.title = idle_title_text();
      st.format_mode = MODE_IDLE;
      return;
    case MODE_CREATING:
      st.title = "Creating Field:  " + ARROWS + DOT + "Place corner  <Enter>" + DOT + "Finish  <Esc>" + DOT + "Cancel";
      st.format_mode = MODE_CREATING;
      // Start row and column, then a size of 1 by 1, in the order in which status_text prints
      // them.
      st.args = {d.edit.row, d.edit.col, 1, 1};
      return;
    case MODE_RESIZING:
      st.title = "Resizing Field:  " + ARROWS + DOT + "Move corner  <Enter>" + DOT + "Finish  <Esc>" + DOT + "Cancel";
      st.format_mode = MODE_RESIZING;
      // The resizing format reads only the first two values, height and width.
      st.args = {d.edit.height, d.edit.width, 0, 0};
      return;
    default:
      internal_error(d.screen, ERROR_MODE_TEXTS);
  }
}

// Only F2 and F3 leave idle mode. Other keys either act on the frame or beep, and the mode stays
// idle.
int idle_key(Designer& d, uint16_t key) {
  switch (key) {
    case BIOS_KEY_F2:
      return MODE_SAVE;
    case BIOS_KEY_F3:
      return MODE_RELEASE;
    case BIOS_KEY_F1:                  // help screen
    case BIOS_KEY_CTRL_LEFT_BRACKET:   // field creation
    case BIOS_KEY_CTRL_RIGHT_BRACKET:  // field resizing
    case BIOS_KEY_SHIFT_TAB:           // field sequencing
    case BIOS_KEY_CTRL_A:              // clipboard
    case BIOS_KEY_CTRL_C:
    case BIOS_KEY_CTRL_D:
      // These actions are not part of the designer yet.
      beep_badkey(d.screen);
      return MODE_IDLE;
    case BIOS_KEY_ENTER:
      if (d.edit.field_selected()) {  // the parameter dialog is not part of the designer yet
        beep_badkey(d.screen);
        return MODE_IDLE;
      }
      // With no field under the cursor, Enter goes on to frame_key like an ordinary key.
      break;
    default:
      break;
  }
  if (!frame_key(d, key)) beep_badkey(d.screen);
  return MODE_IDLE;
}

int design_loop(Designer& d) {
  int mode = MODE_IDLE;
  int previous = MODE_IDLE;
  // Mode and previous mode start out equal, so the first pass skips the branch that draws the
  // texts; they have to be drawn here.
  set_mode_texts(d, MODE_IDLE);
  draw_title_row(d, d.status.title);
  draw_status_text(d);
  for (;;) {
    // Stored before the exit test, so the final mode is also visible to the caller in the edit
    // state.
    d.edit.mode = mode;
    if (mode == MODE_SAVE || mode == MODE_RELEASE) break;
    if (mode != previous) {
      set_mode_texts(d, mode);
      draw_title_row(d, d.status.title);
      draw_status_text(d);
      previous = mode;
    } else {
      // Frame columns count from 1 but are shown from 0: a cursor in column 1 reads as Col 0. The
      // row is shown unchanged.
      set_line_column(d, d.edit.row, d.edit.col - 1);
      draw_line_column(d);
    }
    set_cursor_position(d.screen, d.edit.row + 1, d.edit.col);
    const uint16_t key = key_wait(d.screen);
    // Tested before the mode switch, so the menu opens whatever the mode is.
    if (key == BIOS_KEY_F10) {
      mode = design_menu(d, mode);
      // Purge has to leave the loop here, because the test at the top knows only save and release.
      if (ends_loop(mode)) {
        draw_status_line(d);
        draw_key_labels(d, MODE_IDLE);
        break;
      }
      continue;
    }
    switch (mode) {
      case MODE_IDLE:
        mode = idle_key(d, key);
        break;
      default:  // creating and resizing are not part of the designer yet
        internal_error(d.screen, ERROR_LOOP_MODE);
    }
  }
  d.edit.mode = mode;
  return mode;
}

int design_run(Designer& d) {
  Screen& s = d.screen;
  free_record_texts(d.clipboard);
  d.edit.mode = MODE_IDLE;
  set_mode_texts(d, MODE_IDLE);
  s.clock_suppressed = false;
  draw_frame(d);
  draw_title_row(d, d.status.title);
  draw_status_line(d);
  draw_key_labels(d, d.edit.mode);
  // Also marks the cells of the fields in the map, so it must come before the selection is read
  // from that map.
  if (!d.settings.is_new()) draw_all_fields_and_text(d);
  // For a field cell the kind is the field's slot number, which is why it can index the records on
  // the next line.
  d.edit.selection = cell_kind(s, d.tmpl.cells, d.edit.row, d.edit.col);
  if (d.edit.field_selected()) draw_field(d, d.tmpl.fields.records[d.edit.selection], s.colours.frame_bright);
  cursor_set_kind(s, 2);
  // Taken once, outside the loop. After a refused cancel the comparison is still with the template
  // as it was when the run began.
  const uint16_t f0 = change_fingerprint(d.tmpl);
  for (;;) {
    const int mode = design_loop(d);
    // The order of the conditions matters: the warning appears only for release or purge, and only
    // when the fingerprint has changed. A refusal goes back into the design loop with nothing
    // lost.
    if ((mode == MODE_RELEASE || mode == MODE_PURGE) && change_fingerprint(d.tmpl) != f0 && !confirm_cancel(s)) {
      continue;
    }
    if (mode == MODE_SAVE) return 0;
    if (mode == MODE_PURGE) return 2;
    return 1;
  }
}

}  // namespace orq::gdn
