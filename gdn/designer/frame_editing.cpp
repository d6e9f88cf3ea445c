// Cursor steps, typing, Backspace and Del over the frame.
#include "gdn/designer/frame_editing.h"

#include "gdn/designer/design_screen.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/speaker.h"

namespace orq::gdn {
namespace {

// Repeats a step while `more` holds, then one follow-up for the whole move.
template <typename Step, typename More>
void move_while(Designer& d, Step step, More more) {
  // The step changes the edit state in place, so the old position must be saved first.
  const int old_row = d.edit.row;
  const int old_col = d.edit.col;
  // The condition is tested before each step, so a cursor already at its goal does not move. A
  // refused step also ends the loop.
  while (more(d.edit) && step(d.edit)) {
  }
  follow_up(d, old_row, old_col);
}

// A single step with its follow-up, unless refused.
template <typename Step>
void move_once(Designer& d, Step step) {
  const int old_row = d.edit.row;
  const int old_col = d.edit.col;
  if (step(d.edit)) follow_up(d, old_row, old_col);
}

// Map and screen are updated together on the cursor's row. Character 0 marks an empty cell in the
// map but is drawn as a space.
void put_cell(Designer& d, int col, uint8_t kind, uint8_t ch) {
  set_cell(d.screen, d.tmpl.cells, d.edit.row, col, kind, ch);
  draw_frame_chars(d, 1, ch == 0 ? ' ' : ch, d.edit.row, col, d.screen.colours.frame_text);
}

// Cells of a field refuse typing with a beep. A space is stored as an empty cell, not as text.
// After the last cell of the frame the step is refused and the cursor stays.
void type_character(Designer& d, uint8_t ch) {
  if (d.edit.field_selected()) {
    beep_badkey(d.screen);
    return;
  }
  if (ch == ' ') {
    put_cell(d, d.edit.col, CELL_EMPTY, 0);
  } else {
    put_cell(d, d.edit.col, CELL_TEXT, ch);
  }
  move_once(d, step_right);
}

// At the first column nothing happens, so Backspace never reaches the previous row although
// step_left would wrap. Landing on a field only moves the cursor.
void backspace(Designer& d) {
  if (d.edit.col == FIRST_FRAME_COL) return;
  move_once(d, step_left);
  if (cell_kind(d.screen, d.tmpl.cells, d.edit.row, d.edit.col) == CELL_TEXT) {
    put_cell(d, d.edit.col, CELL_EMPTY, 0);
    // The step's follow-up had set the selection to the text cell that has just been emptied.
    d.edit.selection = CELL_EMPTY;
  }
}

// Pulls the rest of the row, up to its end or the next field, one place left.
void delete_character(Designer& d) {
  if (d.edit.field_selected()) {
    beep_refuse(d.screen);
    return;
  }
  const int row = d.edit.row;
  int c = d.edit.col;
  // The column test comes first so that no cell beyond the frame is read. With ABC at columns 10
  // to 12 and the cursor on 10, B and C move to 10 and 11 and blanks follow.
  while (c < LAST_FRAME_COL && !is_field_kind(cell_kind(d.screen, d.tmpl.cells, row, c + 1))) {
    put_cell(d, c, d.tmpl.cells.kind(row, c + 1), d.tmpl.cells.ch(row, c + 1));
    ++c;
  }
  // The last place of the shifted stretch has no successor and is emptied.
  put_cell(d, c, CELL_EMPTY, 0);
}

// On the last row only the return to the first column takes effect. One follow-up covers both
// moves, using the position before the first.
void new_line(Designer& d) {
  const int old_row = d.edit.row;
  const int old_col = d.edit.col;
  while (d.edit.col > FIRST_FRAME_COL && step_left(d.edit)) {
  }
  step_down(d.edit);
  follow_up(d, old_row, old_col);
}

}  // namespace

bool step_up(EditState& e) {
  if (e.row == 1) return false;
  --e.row;
  return true;
}

bool step_down(EditState& e) {
  if (e.row == FRAME_ROWS) return false;
  ++e.row;
  return true;
}

// Wraps backwards, so row 5, column 2 leads to row 4, column 77; only the frame's first cell
// refuses.
bool step_left(EditState& e) {
  if (e.row == 1 && e.col == FIRST_FRAME_COL) return false;
  if (e.col == FIRST_FRAME_COL) {
    --e.row;
    e.col = LAST_FRAME_COL;
  } else {
    --e.col;
  }
  return true;
}

bool step_right(EditState& e) {
  if (e.row == FRAME_ROWS && e.col == LAST_FRAME_COL) return false;
  if (e.col == LAST_FRAME_COL) {
    ++e.row;
    e.col = FIRST_FRAME_COL;
  } else {
    ++e.col;
  }
  return true;
}

// The selection is refreshed before the highlight, which depends on it. The differences are old
// minus new, so one step right within a row passes 0 and -1.
void follow_up(Designer& d, int old_row, int old_col) {
  d.edit.selection = cell_kind(d.screen, d.tmpl.cells, d.edit.row, d.edit.col);
  update_highlight(d, old_row - d.edit.row, old_col - d.edit.col);
}

// Returns true for a key dealt with here, even if the cursor could not move, and false to leave
// the key to the caller.
bool frame_key(Designer& d, uint16_t key) {
  switch (key) {
    case BIOS_KEY_UP:
      move_once(d, step_up);
      return true;
    case BIOS_KEY_DOWN:
      move_once(d, step_down);
      return true;
    case BIOS_KEY_LEFT:
      move_once(d, step_left);
      return true;
    case BIOS_KEY_RIGHT:
      move_once(d, step_right);
      return true;
    case BIOS_KEY_HOME:
      // The condition stops at the row's first column, where step_left alone would go on into the
      // row above.
      move_while(d, step_left, [](const EditState& e) { return e.col > FIRST_FRAME_COL; });
      return true;
    case BIOS_KEY_END:
      move_while(d, step_right, [](const EditState& e) { return e.col < LAST_FRAME_COL; });
      return true;
    case BIOS_KEY_CTRL_HOME:
      move_while(d, step_up, [](const EditState& e) { return e.row > 1; });
      return true;
    case BIOS_KEY_CTRL_END:
      move_while(d, step_down, [](const EditState& e) { return e.row < FRAME_ROWS; });
      return true;
    case BIOS_KEY_ENTER:
      // Enter on a field is left to the caller.
      if (d.edit.field_selected()) return false;
      new_line(d);
      return true;
    case BIOS_KEY_BACKSPACE:
      backspace(d);
      return true;
    case BIOS_KEY_DELETE:
      delete_character(d);
      return true;
    default:
      break;
  }
  const uint8_t ch = key_ascii(key);
  // Only characters 32 to 239 count as typing.
  if (ch < 32 || ch > 239) return false;
  type_character(d, ch);
  return true;
}

}  // namespace orq::gdn
