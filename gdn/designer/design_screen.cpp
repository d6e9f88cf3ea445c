// Drawing the design screen through the BIOS-style character calls.
#include "gdn/designer/design_screen.h"

#include <cstdio>

#include "gdn/designer/design_modes.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Code page 437 characters, as are the frame characters further down.
constexpr uint8_t MIDDLE_DOT = 250;
constexpr uint8_t SMALL_SQUARE = 254;

// Saves and hides the cursor for the lifetime of a drawing operation.
class CursorBracket {
 public:
  // Brackets may nest. draw_status_line opens one and calls functions that open their own: the
  // inner one saves and restores a hidden cursor, and only the outermost brings back the visible
  // one.
  explicit CursorBracket(Screen& s) : screen_(s) {
    cursor_save(screen_, &saved_);
    cursor_set_kind(screen_, 0);
  }
  ~CursorBracket() { cursor_restore(screen_, &saved_); }
  // A copy would restore the same saved cursor a second time, possibly after it had moved.
  CursorBracket(const CursorBracket&) = delete;
  CursorBracket& operator=(const CursorBracket&) = delete;

 private:
  Screen& screen_;
  CursorState saved_;
};

// Moves the cursor and leaves it moved, so callers hold a CursorBracket.
void run_at(Screen& s, int row, int col, int count, uint8_t ch, uint8_t attr) {
  set_cursor_position(s, row, col);
  put_char_run(s, count, ch, attr);
}

void text_at(Screen& s, int row, int col, const std::string& text, uint8_t attr) {
  set_cursor_position(s, row, col);
  put_text(s, text, attr);
}

struct KeyLabel {
  int col;
  int key;
  const char* label;
};

// The key name is drawn at the column and the label follows directly. The last entry puts F10 in
// columns 73 to 75 and Menu in 76 to 79, which just fits the row.
constexpr KeyLabel EDIT_LABELS[] = {{0, 1, "Help"}, {7, 2, "Save"}, {14, 3, "Release"}, {73, 10, "Menu"}};
constexpr KeyLabel SEQUENCING_LABELS[] = {{0, 1, "Help"}, {7, 2, "Save"}};

const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

void draw_frame(Designer& d) {
  CursorBracket bracket(d.screen);
  const ColourTable& t = d.screen.colours;
  const uint8_t border = static_cast<uint8_t>(t.frame_border & 0x0F);
  // Characters 221 and 222 are half blocks, so one cell shows two colours: the border as
  // foreground and the frame interior as background. With frame_border 0x1E and frame_text 0x70,
  // `border` is 0x0E and `side` is 0x7E.
  const uint8_t side = static_cast<uint8_t>((t.frame_border & 0x0F) | (t.frame_text & 0xF0));
  run_at(d.screen, 1, 0, 80, 220, border);
  for (int row = 2; row <= 21; ++row) {
    run_at(d.screen, row, 0, 1, 221, side);
    run_at(d.screen, row, 1, 78, ' ', t.frame_text);
    run_at(d.screen, row, 79, 1, 222, side);
  }
  run_at(d.screen, 22, 0, 80, 223, border);
}

void draw_title_row(Designer& d, const std::string& text) {
  CursorBracket bracket(d.screen);
  run_at(d.screen, TITLE_ROW, 0, 80, ' ', 0x07);
  // Centred by length: 20 characters start in column 30. The text must not exceed 80 characters,
  // or the start column goes negative. An empty text leaves the row blank.
  if (!text.empty())
    text_at(d.screen, TITLE_ROW, (80 - static_cast<int>(text.size())) / 2, text, d.screen.colours.label_text);
}

void draw_status_line(Designer& d) {
  CursorBracket bracket(d.screen);
  const uint8_t attr = d.screen.colours.status_line;
  // Blanks the whole row first, so the parts and the separators at columns 22 and 58 must be drawn
  // after it.
  run_at(d.screen, STATUS_ROW, 0, 80, ' ', attr);
  draw_line_column(d);
  run_at(d.screen, STATUS_ROW, 22, 1, 179, attr);
  draw_status_text(d);
  run_at(d.screen, STATUS_ROW, 58, 1, 179, attr);
  // Forced, because the clock was just blanked and would otherwise stay empty until the minute
  // changes.
  draw_clock(d, true);
}

// Only stores the values; they reach the screen with the next draw_line_column.
void set_line_column(Designer& d, int line, int column) {
  d.status.line = line;
  d.status.column = column;
}

void draw_line_column(Designer& d) {
  CursorBracket bracket(d.screen);
  char text[40];
  // Numbers are left-aligned in two places, so going from 10 to 9 also wipes the old second digit.
  // With numbers of up to two digits the text takes 17 columns and stays clear of the separator at
  // column 22.
  std::snprintf(text, sizeof text, "  Ln\xFA%-2d  Col\xFA%-2d  ", d.status.line, d.status.column);
  text_at(d.screen, STATUS_ROW, 0, text, d.screen.colours.status_line);
}

std::string status_text(const Designer& d) {
  const ModeEntry& e = mode_entry(d.screen, d.status.format_mode, ERROR_MODE_TEXTS);
  std::string s = e.status(d, d.status.args);
  if (s.size() < STATUS_TEXT_WIDTH) s.append(STATUS_TEXT_WIDTH - s.size(), ' ');
  return s;
}

void draw_status_text(Designer& d) {
  CursorBracket bracket(d.screen);
  text_at(d.screen, STATUS_ROW, STATUS_TEXT_COL, status_text(d), d.screen.colours.status_line);
}

std::string clock_text(const platform::LocalTime& t) {
  int hour = t.hour;
  const char* suffix = "am";
  if (hour >= 12) suffix = "pm";
  // Hour 12 stays 12 pm, and 13 becomes 1 pm.
  if (hour > 12) hour -= 12;
  // A month outside 1 to 12 falls back to index 0, which keeps the lookup inside the table.
  const int month = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%2d:%02d %s, %d %s %d", hour, t.minute, suffix, t.day, MONTHS[month], t.year);
  return text;
}

void draw_clock(Designer& d, bool forced) {
  const platform::LocalTime now = d.screen.backend.local_now();
  if (!forced && now.minute == d.status.last_minute) return;
  // Remembered on forced drawing too, so the next unforced call in the same minute does nothing.
  d.status.last_minute = now.minute;
  CursorBracket bracket(d.screen);
  text_at(d.screen, STATUS_ROW, CLOCK_COL, clock_text(now), d.screen.colours.status_line);
}

void draw_key_labels(Designer& d, int set) {
  std::span<const KeyLabel> labels;
  if (set >= 0 && set <= 3) {
    labels = EDIT_LABELS;
  } else if (set == LABEL_SET_SEQUENCING) {
    labels = SEQUENCING_LABELS;
  } else {
    internal_error(d.screen, ERROR_LABEL_SET);
  }
  CursorBracket bracket(d.screen);
  const ColourTable& t = d.screen.colours;
  // With label colours off, plain grey on black is used for the text and bright white for the key
  // names.
  const uint8_t text_attr = t.label_colours_on ? t.label_text : 0x07;
  const uint8_t key_attr = t.label_colours_on ? t.label_key : 0x0F;
  run_at(d.screen, LABEL_ROW, 0, 80, ' ', text_attr);
  for (const KeyLabel& l : labels) {
    char key[8];
    std::snprintf(key, sizeof key, "F%d", l.key);
    text_at(d.screen, LABEL_ROW, l.col, key, key_attr);
    // Has no position of its own: it continues where the key name left the cursor, so nothing may
    // move the cursor between the two calls.
    put_text(d.screen, l.label, text_attr);
  }
}

void draw_frame_chars(Designer& d, int count, uint8_t ch, int row, int col, uint8_t attr) {
  // Only the starting cell is checked. The caller must choose a count that keeps the run inside
  // the row.
  if (!CellMap::in_frame(row, col)) internal_error(d.screen, ERROR_CELL_DRAW);
  CursorBracket bracket(d.screen);
  run_at(d.screen, row + 1, col, count, ch, attr);
}

void draw_field(Designer& d, const FieldRecord& r, uint8_t attr) {
  // Both edges belong to the field: left 3 and right 7 give a width of 5.
  const int width = r.right - r.left + 1;
  for (int row = r.top; row <= r.bottom; ++row) draw_frame_chars(d, width, MIDDLE_DOT, row, r.left, attr);
  // A single cell has no room for both brackets, so the square replaces them.
  if (r.top == r.bottom && r.left == r.right) {
    draw_frame_chars(d, 1, SMALL_SQUARE, r.top, r.left, attr);
    return;
  }
  // Drawn after the dots, which they overwrite: the opening bracket at the top left, the closing
  // one at the bottom right, on different rows if the field is taller than one.
  draw_frame_chars(d, 1, '[', r.top, r.left, attr);
  draw_frame_chars(d, 1, ']', r.bottom, r.right, attr);
}

// Unlike draw_field it sets no corner marks and always uses the reverse colour.
void draw_field_rectangle(Designer& d, const FieldRecord& r) {
  const int width = r.right - r.left + 1;
  for (int row = r.top; row <= r.bottom; ++row) {
    draw_frame_chars(d, width, MIDDLE_DOT, row, r.left, d.screen.colours.frame_reverse);
  }
}

void erase_field(Designer& d, const FieldRecord& r) {
  const uint8_t attr = d.screen.colours.frame_text;
  const int width = r.right - r.left + 1;
  for (int row = r.top; row <= r.bottom; ++row) {
    draw_frame_chars(d, width, ' ', row, r.left, attr);
    for (int col = r.left; col <= r.right; ++col) {
      // Reads the cell map as it is at the time of the call, so text reappears only where the map
      // already holds a text cell.
      if (cell_kind(d.screen, d.tmpl.cells, row, col) == CELL_TEXT) {
        draw_frame_chars(d, 1, cell_char(d.screen, d.tmpl.cells, row, col), row, col, attr);
      }
    }
  }
}

void draw_all_fields_and_text(Designer& d) {
  const uint8_t attr = d.screen.colours.frame_text;
  for (int slot = 0; slot < MAX_FIELDS; ++slot) {
    if (!d.tmpl.fields.in_use[static_cast<size_t>(slot)]) continue;
    const FieldRecord& r = d.tmpl.fields.records[static_cast<size_t>(slot)];
    // Stores the slot number as the kind of the field's cells; the selection and update_highlight
    // later use that kind as an index into the records.
    mark_field_cells(d.screen, d.tmpl.cells, r, slot);
    draw_field(d, r, attr);
  }
  // Runs after the marking loop, so the kinds read here already take the fields into account.
  for (int row = 1; row <= FRAME_ROWS; ++row) {
    for (int col = 1; col <= MAP_COLS; ++col) {
      if (d.tmpl.cells.kind(row, col) == CELL_TEXT) draw_frame_chars(d, 1, d.tmpl.cells.ch(row, col), row, col, attr);
    }
  }
}

void update_highlight(Designer& d, int row_offset, int col_offset) {
  // After a move from column 10 to 11 the offset is -1, which leads back to column 10.
  const uint8_t old_kind = cell_kind(d.screen, d.tmpl.cells, d.edit.row + row_offset, d.edit.col + col_offset);
  // An equal kind means the cursor is still in the same field, or on the same kind of cell outside
  // a field, so nothing needs redrawing.
  if (old_kind == d.edit.selection) return;
  if (is_field_kind(old_kind)) draw_field(d, d.tmpl.fields.records[old_kind], d.screen.colours.frame_text);
  // Uses the stored selection, so the caller must have set it for the new cell before the call.
  if (d.edit.field_selected()) draw_field(d, d.tmpl.fields.records[d.edit.selection], d.screen.colours.frame_bright);
}

}  // namespace orq::gdn
