// The single-line text entry: a small line editor on one screen row that
// shows a text, lets the user move in it, type in overwrite or insert mode
// and delete, and ends on Enter (accepted) or Esc (cancelled); and the trim
// of an accepted text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gdn/screen/screen.h"

namespace orq::gdn {

enum class EntryEnd {
  cancelled,       // Esc
  accepted,        // Enter with a non-empty text
  accepted_empty,  // Enter with an empty text
};

struct EntryLine {
  int row = 0;    // screen row of the first character
  int col = 0;    // screen column of the first character
  int width = 0;  // most characters the text may hold (1..80)
  uint8_t text_attr = 0x07;  // the text and, while editing, the rest of the line
  uint8_t fill_attr = 0x07;  // the rest of the line once the entry ends
};

struct EntryResult {
  EntryEnd end = EntryEnd::cancelled;
  std::string text;  // the working text as the entry left it, whatever the end
};

// Runs one entry starting from `initial`, of which at most `line.width`
// characters are taken. Keys come through key_wait, so the status-line clock
// keeps running; wrong keys and impossible edits sound beep_alert. The
// cursor (position and shape) is saved at the start and put back at the end.
EntryResult line_entry(Screen& screen, const EntryLine& line, std::string_view initial);

// Removes leading and trailing blanks and tabs in place.
void trim(std::string& text);

}  // namespace orq::gdn
