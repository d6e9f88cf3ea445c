// Steps of the rubber band and the key table of the two modes that use it.
#include "gdn/designer/rubber_band.h"

#include <algorithm>
#include <cstdlib>

#include "gdn/designer/design_screen.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/speaker.h"

namespace orq::gdn {
namespace {

constexpr uint8_t MIDDLE_DOT = 250;

// The cell redrawn as the map has it: its text character or a blank.
void erase_cell(Designer& d, int row, int col) {
  const uint8_t attr = d.screen.colours.frame_text;
  // The blank goes first because only text cells are drawn a second time. A cell of a field, or an
  // empty one, is left blank here, so a caller that wants a field visible again has to draw it
  // itself.
  draw_frame_chars(d, 1, ' ', row, col, attr);
  if (cell_kind(d.screen, d.tmpl.cells, row, col) == CELL_TEXT) {
    draw_frame_chars(d, 1, cell_char(d.screen, d.tmpl.cells, row, col), row, col, attr);
  }
}

// A cell that the band may not grow onto: one of a field that is not the
// selected one.
bool blocks(Designer& d, int row, int col) {
  const uint8_t kind = cell_kind(d.screen, d.tmpl.cells, row, col);
  // For a field cell the kind is the field's slot number, which is why it can be compared with the
  // selection. The selected field's own cells never block, so a resize can pass over the area it
  // already has.
  return is_field_kind(kind) && kind != d.edit.selection;
}

}  // namespace

FrameRect band_rect(const EditState& e) {
  // Anchor (5, 10) with the cursor at (3, 14) gives top 3, left 10, bottom 5, right 14.
  return {std::min(e.anchor_row, e.row), std::min(e.anchor_col, e.col), std::max(e.anchor_row, e.row),
          std::max(e.anchor_col, e.col)};
}

FrameRect field_rect(const FieldRecord& r) { return {r.top, r.left, r.bottom, r.right}; }

void set_field_rect(FieldRecord& r, const FrameRect& rect) {
  // The record holds its edges in single bytes, so the rectangle must already lie within the
  // frame; a larger value would be cut without notice.
  r.top = static_cast<uint8_t>(rect.top);
  r.left = static_cast<uint8_t>(rect.left);
  r.bottom = static_cast<uint8_t>(rect.bottom);
  r.right = static_cast<uint8_t>(rect.right);
}

void band_size(EditState& e) {
  // Both end rows belong to the band, hence the 1 added: rows 5 and 3 give height 3, and a cursor
  // on the anchor gives 1.
  e.height = std::abs(e.anchor_row - e.row) + 1;
  e.width = std::abs(e.anchor_col - e.col) + 1;
}

bool band_vertical_step(Designer& d, int delta) {
  EditState& e = d.edit;
  const int old_row = e.row;
  const int new_row = old_row + delta;
  if (new_row < 1 || new_row > FRAME_ROWS) return false;
  const int first = std::min(e.anchor_col, e.col);
  const int last = std::max(e.anchor_col, e.col);
  // A step towards the anchor shrinks the band. With the anchor on row 5 and the cursor on row 8,
  // Up gives up row 8; with the cursor on row 5 itself, Up grows the band onto row 4.
  const bool shrinks = delta < 0 ? old_row > e.anchor_row : old_row < e.anchor_row;
  if (shrinks) {
    e.row = new_row;
    for (int col = first; col <= last; ++col) erase_cell(d, old_row, col);
    return true;
  }
  // The whole new row is checked before the cursor moves or anything is drawn, so a refused step
  // leaves band and screen as they were.
  for (int col = first; col <= last; ++col) {
    if (blocks(d, new_row, col)) {
      beep_refuse(d.screen);
      return false;
    }
  }
  e.row = new_row;
  draw_frame_chars(d, last - first + 1, MIDDLE_DOT, new_row, first, d.screen.colours.frame_reverse);
  return true;
}

bool band_horizontal_step(Designer& d, int delta) {
  EditState& e = d.edit;
  const int old_col = e.col;
  const int new_col = old_col + delta;
  if (new_col < FIRST_FRAME_COL || new_col > LAST_FRAME_COL) return false;
  const int first = std::min(e.anchor_row, e.row);
  const int last = std::max(e.anchor_row, e.row);
  // The same test by columns: with the anchor at 10 and the cursor at 7, Right shrinks the band to
  // 8 and erases column 7.
  const bool shrinks = delta < 0 ? old_col > e.anchor_col : old_col < e.anchor_col;
  if (shrinks) {
    e.col = new_col;
    for (int row = first; row <= last; ++row) erase_cell(d, row, old_col);
    return true;
  }
  for (int row = first; row <= last; ++row) {
    if (blocks(d, row, new_col)) {
      beep_refuse(d.screen);
      return false;
    }
  }
  e.col = new_col;
  for (int row = first; row <= last; ++row) {
    draw_frame_chars(d, 1, MIDDLE_DOT, row, new_col, d.screen.colours.frame_reverse);
  }
  return true;
}

void erase_rect(Designer& d, const FrameRect& rect) {
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int col = rect.left; col <= rect.right; ++col) erase_cell(d, row, col);
  }
}

void draw_band(Designer& d, const FrameRect& rect) {
  for (int row = rect.top; row <= rect.bottom; ++row) {
    draw_frame_chars(d, rect.right - rect.left + 1, MIDDLE_DOT, row, rect.left, d.screen.colours.frame_reverse);
  }
}

Mode band_mode_key(Designer& d, uint16_t key, const BandMode& band) {
  EditState& e = d.edit;
  // Stays the band's own mode unless Enter changes it; the keys that return at once skip the size
  // update at the end.
  Mode next = band.mode;
  switch (key) {
    case BIOS_KEY_F2:
      return Mode::save;
    case BIOS_KEY_F3:
      return Mode::release;
    case BIOS_KEY_ESC:
      band.cancel(d);
      return Mode::idle;
    case BIOS_KEY_ENTER:
      next = band.finish(d);
      break;
    case BIOS_KEY_UP:
      band_vertical_step(d, -1);
      break;
    case BIOS_KEY_DOWN:
      band_vertical_step(d, 1);
      break;
    case BIOS_KEY_LEFT:
      band_horizontal_step(d, -1);
      break;
    case BIOS_KEY_RIGHT:
      band_horizontal_step(d, 1);
      break;
    case BIOS_KEY_HOME:
      // The step itself is the loop condition, so a refusal ends the loop after one signal. From
      // right of the anchor the band first shrinks to it and then grows to the left.
      while (e.col > FIRST_FRAME_COL && band_horizontal_step(d, -1)) {
      }
      break;
    case BIOS_KEY_END:
      while (e.col < LAST_FRAME_COL && band_horizontal_step(d, 1)) {
      }
      break;
    case BIOS_KEY_CTRL_HOME:
      while (e.row > 1 && band_vertical_step(d, -1)) {
      }
      break;
    case BIOS_KEY_CTRL_END:
      while (e.row < FRAME_ROWS && band_vertical_step(d, 1)) {
      }
      break;
    default:
      break;
  }
  // Enter may also keep the mode, and then the size is brought up to date as after a step.
  if (next == band.mode) band_size(e);
  return next;
}

}  // namespace orq::gdn
