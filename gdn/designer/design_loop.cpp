// The design run, the design loop, the mode texts and the idle key table.
#include "gdn/designer/design_loop.h"

#include "gdn/designer/clipboard.h"
#include "gdn/designer/design_menu.h"
#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/field_creation.h"
#include "gdn/designer/field_resizing.h"
#include "gdn/designer/field_sequencing.h"
#include "gdn/designer/fingerprint.h"
#include "gdn/designer/frame_editing.h"
#include "gdn/designer/help_screen.h"
#include "gdn/designer/parameter_dialog_run.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

bool ends_loop(Mode mode) { return mode == Mode::save || mode == Mode::release || mode == Mode::purge; }

}  // namespace

std::string idle_title_text() { return find_mode(Mode::idle)->title; }

void set_mode_texts(Designer& d, Mode mode) {
  const ModeEntry& e = mode_entry(d.screen, mode, ERROR_MODE_TEXTS);
  d.status.title = e.title;
  d.status.format_mode = mode;
  if (e.status_args != nullptr) d.status.args = e.status_args(d);
}

Mode idle_key(Designer& d, uint16_t key) {
  switch (key) {
    case BIOS_KEY_F2:
      return Mode::save;
    case BIOS_KEY_F3:
      return Mode::release;
    case BIOS_KEY_CTRL_LEFT_BRACKET:
      if (d.edit.field_selected()) {
        beep_alert(d.screen);
        return Mode::idle;
      }
      return start_creation(d);
    case BIOS_KEY_CTRL_RIGHT_BRACKET:
      return start_resize(d);
    case BIOS_KEY_F1:
      help_screen(d.screen);
      return Mode::idle;
    case BIOS_KEY_SHIFT_TAB:
      sequence_fields(d);
      return Mode::idle;
    case BIOS_KEY_CTRL_A:
      paste_field(d);
      return Mode::idle;
    case BIOS_KEY_CTRL_C:
      copy_field(d);
      return Mode::idle;
    case BIOS_KEY_CTRL_D:
      cut_field(d);
      return Mode::idle;
    case BIOS_KEY_ENTER:
      if (!d.edit.field_selected()) break;
      edit_field_parameters(d);
      return Mode::idle;
    default:
      break;
  }
  if (!frame_key(d, key)) beep_badkey(d.screen);
  return Mode::idle;
}

Mode design_loop(Designer& d) {
  Mode mode = Mode::idle;
  Mode previous = Mode::idle;
  set_mode_texts(d, Mode::idle);
  draw_title_row(d, d.status.title);
  draw_status_text(d);
  for (;;) {
    d.edit.mode = mode;
    if (mode == Mode::save || mode == Mode::release) break;
    if (mode != previous) {
      set_mode_texts(d, mode);
      draw_title_row(d, d.status.title);
      draw_status_text(d);
      previous = mode;
    } else {
      set_line_column(d, d.edit.row, d.edit.col - 1);
      draw_line_column(d);
    }
    set_cursor_position(d.screen, d.edit.row + 1, d.edit.col);
    const uint16_t key = key_wait(d.screen);
    if (key == BIOS_KEY_F10) {
      mode = design_menu(d, mode);
      if (ends_loop(mode)) {
        draw_status_line(d);
        draw_mode_labels(d, Mode::idle);
        break;
      }
      continue;
    }
    const ModeEntry& e = mode_entry(d.screen, mode, ERROR_LOOP_MODE);
    if (e.key == nullptr) internal_error(d.screen, ERROR_LOOP_MODE);
    mode = e.key(d, key);
    if (e.status_args != nullptr) {
      d.status.args = e.status_args(d);
      draw_status_text(d);
    }
  }
  const ModeEntry& last = mode_entry(d.screen, previous, ERROR_LOOP_MODE);
  if (last.leave != nullptr) last.leave(d);
  d.edit.mode = mode;
  return mode;
}

int design_run(Designer& d) {
  Screen& s = d.screen;
  free_record_texts(d.clipboard);
  d.edit.mode = Mode::idle;
  set_mode_texts(d, Mode::idle);
  s.clock_suppressed = false;
  draw_frame(d);
  draw_title_row(d, d.status.title);
  draw_status_line(d);
  draw_mode_labels(d, d.edit.mode);
  if (!d.settings.is_new()) draw_all_fields_and_text(d);
  d.edit.selection = cell_kind(s, d.tmpl.cells, d.edit.row, d.edit.col);
  if (d.edit.field_selected()) draw_field(d, d.tmpl.fields.records[d.edit.selection], s.colours.frame_bright);
  cursor_set_kind(s, 2);
  const uint16_t f0 = change_fingerprint(d.tmpl);
  for (;;) {
    const Mode mode = design_loop(d);
    if ((mode == Mode::release || mode == Mode::purge) && change_fingerprint(d.tmpl) != f0 && !confirm_cancel(s)) {
      continue;
    }
    if (mode == Mode::save) return 0;
    if (mode == Mode::purge) return 2;
    return 1;
  }
}

}  // namespace orq::gdn
