// The design screen: title row, frame with the template's text and fields,
// status line (line and column, mode text, clock) and function-key labels.
// Every operation hides the cursor while it draws and puts it back after.
//
// Screen rows: 0 title, 1 top edge, 2..21 frame interior (frame row r at
// screen row r + 1, frame column c at screen column c), 22 bottom edge,
// 23 status line, 24 key labels.
#pragma once

#include <cstdint>
#include <string>

#include "gdn/designer/designer.h"
#include "platform/file_status.h"

namespace orq::gdn {

inline constexpr int TITLE_ROW = 0;
inline constexpr int STATUS_ROW = 23;
inline constexpr int LABEL_ROW = 24;
inline constexpr int STATUS_TEXT_COL = 23;
inline constexpr size_t STATUS_TEXT_WIDTH = 35;
inline constexpr int CLOCK_COL = 59;

void draw_frame(Designer& d);
void draw_title_row(Designer& d, const std::string& text);
void draw_status_line(Designer& d);
void set_line_column(Designer& d, int line, int column);
void draw_line_column(Designer& d);
// The status format of the current mode filled with its arguments, padded
// with blanks to 35 characters.
std::string status_text(const Designer& d);
void draw_status_text(Designer& d);
// "%2d:%02d %s, %d %s %d": 12-hour clock with am/pm, day, month, year.
std::string clock_text(const platform::LocalTime& t);
// Draws the clock when forced or when the minute changed.
void draw_clock(Designer& d, bool forced);
// Label sets 0..3 (idle, creating, resizing) and 4 (sequencing); any other
// set is internal error 3415.
void draw_key_labels(Designer& d, int set);

// `count` copies of `ch` from the screen place of frame cell (row, col);
// outside the frame is internal error 3406.
void draw_frame_chars(Designer& d, int count, uint8_t ch, int row, int col, uint8_t attr);
// The rectangle in dots with "[" and "]" on its corners (a single cell: 254).
void draw_field(Designer& d, const FieldRecord& record, uint8_t attr);
void draw_field_rectangle(Designer& d, const FieldRecord& record);
// Blanks, then the text cells under the rectangle again.
void erase_field(Designer& d, const FieldRecord& record);
// Every field in use (marking its cells) and every text cell.
void draw_all_fields_and_text(Designer& d);
// After a cursor move: (row_offset, col_offset) lead from the new cursor
// cell back to the old one; the old field goes dim, the new selection bright.
void update_highlight(Designer& d, int row_offset, int col_offset);

}  // namespace orq::gdn
