// The single-line text entry and trim.
#include "gdn/screen/entry_line.h"

#include <algorithm>

#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Runs a line editor on one screen row: line_entry passes each key from key_wait to take_key,
// which sends it on as a character key or an editing key. The handlers share one Entry, change its
// text and position together and redraw the row themselves. Placing the cursor is left to the
// loop, which does it from pos before each key. The text never grows past the width and pos stays
// within 0..length, which the drawing helpers rely on. After Enter or Esc the line is repainted
// and the cursor put back.
constexpr uint8_t SCAN_LEFT = scan_code(BIOS_KEY_LEFT);
constexpr uint8_t SCAN_RIGHT = scan_code(BIOS_KEY_RIGHT);
constexpr uint8_t SCAN_INSERT = scan_code(BIOS_KEY_INSERT);
constexpr uint8_t SCAN_DELETE = scan_code(BIOS_KEY_DELETE);
constexpr uint8_t ENHANCED_KEY = 0xE0;  // character byte of the separate cursor keys

// Characters that can be typed; 224 never gets here (it is the enhanced form).
constexpr uint8_t FIRST_TYPED = 32;
constexpr uint8_t LAST_TYPED = 239;

enum class Outcome { more, accepted, cancelled };

// What one entry keeps from key to key.
struct Entry {
  Screen& screen;
  // A copy, since line_entry clamps its width; limit checks must use this width and not the
  // caller's.
  EntryLine line;
  std::string text;
  int pos = 0;
  bool insert = false;

  int length() const { return static_cast<int>(text.size()); }
};

// The text from `from` on, in the text attribute.
void write_from(Entry& e, int from) {
  // from may equal the length, which gives an empty view; anything larger would make substr throw.
  screen_put(e.screen, e.line.row, e.line.col + from, std::string_view(e.text).substr(static_cast<size_t>(from)),
             false, e.line.text_attr);
}

// Blanks from `from` up to the width.
void blank_from(Entry& e, int from, uint8_t attr) {
  // Without this a negative difference would become a huge size_t count of blanks.
  if (from >= e.line.width) return;
  screen_put(e.screen, e.line.row, e.line.col + from, std::string(static_cast<size_t>(e.line.width - from), ' '),
             false, attr);
}

// With "abcd" and pos 2 the b goes, leaving "acd" and pos 1; blanking from column 3 wipes the old
// d.
void backspace(Entry& e) {
  if (e.pos == 0) {
    beep_alert(e.screen);
    return;
  }
  e.text.erase(static_cast<size_t>(e.pos - 1), 1);
  --e.pos;
  write_from(e, 0);
  blank_from(e, e.length(), e.line.text_attr);
}

void type_character(Entry& e, uint8_t ch) {
  // Tested before the mode, so typing behind a full text beeps in insert mode too.
  if (e.pos == e.line.width) {
    beep_alert(e.screen);
    return;
  }
  // Overwriting appends only when pos equals the length; as pos is below the width here, the text
  // still fits.
  if (!e.insert) {
    if (e.pos < e.length()) {
      e.text[static_cast<size_t>(e.pos)] = static_cast<char>(ch);
    } else {
      e.text.push_back(static_cast<char>(ch));
    }
    screen_put(e.screen, e.line.row, e.line.col + e.pos, std::string(1, static_cast<char>(ch)), false,
               e.line.text_attr);
    ++e.pos;
    return;
  }
  if (e.length() == e.line.width) return;  // a full text takes nothing more in insert mode
  e.text.insert(static_cast<size_t>(e.pos), 1, static_cast<char>(ch));
  // Characters before pos have not moved, and the longer text covers its old end, so no blanking
  // is needed.
  write_from(e, e.pos);
  ++e.pos;
}

void delete_at_cursor(Entry& e) {
  if (e.pos >= e.length()) return;
  e.text.erase(static_cast<size_t>(e.pos), 1);
  // After the last character is removed pos equals the new length, so this writes nothing and the
  // blanking clears the cell.
  write_from(e, e.pos);
  blank_from(e, e.length(), e.line.text_attr);
}

void toggle_insert(Entry& e) {
  e.insert = !e.insert;
  cursor_set_kind(e.screen, e.insert ? 1 : 2);
}

// Keys without a character (character byte 0 or 0xE0), by their scan code.
void take_edit_key(Entry& e, uint16_t key) {
  switch (scan_code(key)) {
    case SCAN_LEFT:
      if (e.pos == 0) {
        beep_alert(e.screen);
      } else {
        --e.pos;
      }
      return;
    case SCAN_RIGHT:
      if (e.pos == e.length() || e.pos == e.line.width) {
        beep_alert(e.screen);
      } else {
        ++e.pos;
      }
      return;
    case SCAN_HOME:
      e.pos = 0;
      return;
    case SCAN_END:
      e.pos = e.length();
      return;
    case SCAN_INSERT:
      toggle_insert(e);
      return;
    case SCAN_DELETE:
      delete_at_cursor(e);
      return;
    default:
      beep_alert(e.screen);
      return;
  }
}

// Keys with a character byte: Enter, Esc and Backspace by their whole word,
// then the characters that can be typed.
Outcome take_character_key(Entry& e, uint16_t key) {
  // The whole word is compared, so 0x1C0A, which shares Enter's scan code, falls through and beeps
  // as a control character.
  switch (key) {
    case BIOS_KEY_ENTER:
      return Outcome::accepted;
    case BIOS_KEY_ESC:
      return Outcome::cancelled;
    case BIOS_KEY_BACKSPACE:
      backspace(e);
      return Outcome::more;
    default:
      break;
  }
  const uint8_t ch = key_ascii(key);
  if (ch < FIRST_TYPED || ch > LAST_TYPED) {
    beep_alert(e.screen);  // Tab, other control characters, 240..255
    return Outcome::more;
  }
  type_character(e, ch);
  return Outcome::more;
}

Outcome take_key(Entry& e, uint16_t key) {
  const uint8_t ascii = key_ascii(key);
  // 0xE0 lies inside the typed range, so it must be sorted out here or an enhanced cursor key
  // would be typed as text.
  if (ascii != 0 && ascii != ENHANCED_KEY) return take_character_key(e, key);
  take_edit_key(e, key);
  return Outcome::more;
}

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

EntryResult line_entry(Screen& screen, const EntryLine& line, std::string_view initial) {
  CursorState cursor;
  cursor_save(screen, &cursor);
  Entry e{screen, line, {}};
  e.line.width = std::clamp(line.width, 0, SCREEN_COLS);
  e.text = std::string(initial.substr(0, static_cast<size_t>(e.line.width)));

  // Hidden while the line is drawn, then shown as kind 2, which matches insert starting as false.
  cursor_set_kind(screen, 0);
  write_from(e, 0);
  blank_from(e, e.length(), line.text_attr);
  set_cursor_position(screen, line.row, line.col);
  cursor_set_kind(screen, 2);

  Outcome outcome = Outcome::more;
  while (outcome == Outcome::more) {
    set_cursor_position(screen, line.row, line.col + e.pos);
    outcome = take_key(e, key_wait(screen));
  }

  // Repaints after Esc as well, and must come before the text is moved into the result.
  write_from(e, 0);
  blank_from(e, e.length(), line.fill_attr);
  cursor_restore(screen, &cursor);
  EntryResult result;
  result.text = std::move(e.text);
  if (outcome == Outcome::cancelled) {
    result.end = EntryEnd::cancelled;
  } else {
    // No trimming happens here: a text of blanks alone counts as accepted, not accepted_empty.
    result.end = result.text.empty() ? EntryEnd::accepted_empty : EntryEnd::accepted;
  }
  return result;
}

// The end is cut first, so a text of blanks alone is already empty when the leading ones are
// counted.
void trim(std::string& text) {
  while (!text.empty() && blank_or_tab(text.back())) text.pop_back();
  size_t lead = 0;
  while (lead < text.size() && blank_or_tab(text[lead])) ++lead;
  text.erase(0, lead);
}

}  // namespace orq::gdn
