// The menu engine over pop-up windows.
#include "gdn/screen/menu.h"

#include <string>

#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Runs a pop-up window as a menu: menu_run shows it, then highlights a line, waits for a key and
// acts on it until an action or Esc ends the loop. Enter and hot letters lead into menu_select,
// which calls the window's on_select and redraws values; the arrow keys, Home and End move the
// highlight within the limits from menu_bounds. The window's current_line is shared with the
// action: it is set before the call and read back afterwards, so an action can move the highlight.
// The drawing helpers check line numbers because the highlight is -1 when a mask enables no line.
bool valid_line(const PopupWindow& w, int line) {
  return line >= 0 && line < static_cast<int>(w.lines.size());
}

// The line in the attribute, in brackets when the mask disables it.
void draw_line(Screen& screen, const PopupWindow& w, int line, uint16_t mask, uint8_t attr) {
  if (!valid_line(w, line)) return;
  screen_put(screen, line_row(w, line), w.col + 2, w.lines[static_cast<size_t>(line)], !line_enabled(mask, line),
             attr);
}

// Gives one line's letter its own colour; hot_letters may be shorter than lines, so both lengths
// are checked.
void draw_own_hot_letter(Screen& screen, const PopupWindow& w, int line, int row, uint8_t attr) {
  if (!valid_line(w, line) || line >= static_cast<int>(w.hot_letters.size())) return;
  draw_hot_letter(screen, row, w.col + 2, w.hot_letters[static_cast<size_t>(line)],
                  w.lines[static_cast<size_t>(line)], attr);
}

void blank_help_rows(Screen& screen) {
  const std::string blanks(SCREEN_COLS, ' ');
  screen_put(screen, 23, 0, blanks, false, screen.colours.help_line);
  screen_put(screen, 24, 0, blanks, false, screen.colours.help_line);
}

void show_help_if_on(Screen& screen, const PopupWindow& w, int line) {
  if (w.help_on && valid_line(w, line)) show_help(screen, w, line);
}

// Steps from `from` by `step` (wrapping from first to last and back) until
// an enabled line is reached.
int step_line(const PopupWindow& w, const MenuBounds& b, int from, int step) {
  if (b.first < 0 || b.last < 0) return from;
  int line = from;
  // The limit ends the search when no line in the range is enabled. With mask 0x0009 and four
  // lines, a step down from 0 passes 1 and 2 and stops at 3.
  for (int tries = 0; tries <= w.item_count + 1; ++tries) {
    if (step < 0) {
      line = line <= b.first ? b.last : line - 1;
    } else {
      line = line >= b.last ? b.first : line + 1;
    }
    if (line_enabled(b.mask, line)) return line;
  }
  return from;
}

}  // namespace

MenuBounds menu_bounds(const PopupWindow& w) {
  MenuBounds b;
  // Without a mask function all lines count as enabled; an empty menu then gets last = -1, which
  // makes step_line stay put.
  if (!w.enabled_mask) {
    b.first = 0;
    b.last = w.item_count - 1;
    return b;
  }
  b.mask = w.enabled_mask();
  b.first = -1;
  b.last = -1;
  for (int i = 0; i < w.item_count; ++i) {
    if (!line_enabled(b.mask, i)) continue;
    if (b.first < 0) b.first = i;
    b.last = i;
  }
  return b;
}

void show_help(Screen& screen, const PopupWindow& w, int line) {
  blank_help_rows(screen);
  const size_t i = static_cast<size_t>(line);
  if (line >= 0 && i < w.help1.size()) {
    const std::string& text = w.help1[i];
    screen_put(screen, 23, 40 - static_cast<int>(text.size()) / 2, text, false, screen.colours.help_line);
  }
  if (line >= 0 && i < w.help2.size()) {
    const std::string& text = w.help2[i];
    screen_put(screen, 24, 40 - static_cast<int>(text.size()) / 2, text, false, screen.colours.help_line);
  }
}

bool menu_select(Screen& screen, PopupWindow& w, int line, int row, uint16_t mask) {
  w.current_line = line;
  const bool hot = !w.hot_letters.empty();
  if (hot) {
    // While the action runs the letters lose their hot colour. This pass also covers the chosen
    // line, so that line's letter must be put back into the highlight afterwards.
    draw_hot_letters(screen, w, screen.colours.menu_text, mask);
    draw_own_hot_letter(screen, w, line, row, attribute_of(w.attr_selected));
  }
  uint16_t refresh = 0;
  // A window without an action closes at once; otherwise 0 from the action closes the menu and any
  // other value keeps it open.
  const bool done = !w.on_select || w.on_select(line, &refresh) == 0;
  // The action may have changed which lines are enabled, so the mask is fetched again before the
  // letters are redrawn.
  if (w.enabled_mask) mask = w.enabled_mask();
  line = w.current_line;
  if (hot) draw_hot_letters(screen, w, attribute_of(w.attr_hot), mask);
  if (w.value_of) {
    const int value_col = w.col + w.width - w.value_width - 3;
    const uint8_t attr = attribute_of(w.attr_normal);
    if (valid_line(w, line)) draw_value(screen, line, w.value_of, line_row(w, line), value_col, w.value_width, attr);
    for (int j = 0; j < w.item_count && j < static_cast<int>(w.lines.size()); ++j) {
      if (j > 15 || ((refresh >> j) & 1) != 0) {
        draw_value(screen, j, w.value_of, line_row(w, j), value_col, w.value_width, attr);
      }
    }
  }
  return done;
}

int menu_run(Screen& screen, PopupWindow& w, bool esc_closes) {
  CursorState cursor;
  cursor_save(screen, &cursor);
  cursor_set_kind(screen, 0);
  // Kept so that a menu run from inside another menu's action leaves the flag set for the outer
  // one.
  const bool clock_was_suppressed = screen.clock_suppressed;
  screen.clock_suppressed = true;

  w.current_line = 0;
  MenuBounds b = menu_bounds(w);
  int highlight = b.first;
  pop_up(screen, w);
  if (!w.help_on) blank_help_rows(screen);
  // Keys typed before the menu was visible are dropped, or they could choose a line unseen.
  kbd_flush(screen);

  const uint8_t normal = attribute_of(w.attr_normal);
  const uint8_t selected = attribute_of(w.attr_selected);
  const uint8_t hot = attribute_of(w.attr_hot);
  int result = 0;
  bool done = false;
  while (!done) {
    b = menu_bounds(w);
    draw_line(screen, w, highlight, b.mask, selected);
    show_help_if_on(screen, w, highlight);
    uint8_t ascii = 0;
    const uint16_t key = key_wait(screen, &ascii);
    const uint8_t scan = scan_code(key);
    // The highlight comes off before it moves; Enter leaves it on, as the line stays chosen while
    // its action runs.
    if (scan != SCAN_ENTER && b.mask != 0) {
      draw_line(screen, w, highlight, b.mask, normal);
      if (!w.hot_letters.empty() && valid_line(w, highlight)) {
        draw_own_hot_letter(screen, w, highlight, line_row(w, highlight), hot);
      }
    }
    switch (scan) {
      case SCAN_ESC:
        // Remembered even when Esc does not close the menu; no later key resets it.
        result = 1;
        if (esc_closes) done = true;
        break;
      case SCAN_ENTER:
        if (b.mask != 0 && valid_line(w, highlight)) {
          done = menu_select(screen, w, highlight, line_row(w, highlight), b.mask);
          highlight = w.current_line;
        }
        break;
      case SCAN_HOME:
        if (b.mask != 0) highlight = b.first;
        break;
      case SCAN_END:
        if (b.mask != 0) highlight = b.last;
        break;
      case SCAN_UP:
        if (b.mask != 0) highlight = step_line(w, b, highlight, -1);
        break;
      case SCAN_DOWN:
        if (b.mask != 0) highlight = step_line(w, b, highlight, +1);
        break;
      default: {
        const char letter = static_cast<char>(ascii >= 'a' && ascii <= 'z' ? ascii - 'a' + 'A' : ascii);
        // Function keys and the like bring no character (ascii 0) and must not be looked up as a
        // letter.
        const size_t at = ascii == 0 ? std::string::npos : w.hot_letters.find(letter);
        if (at == std::string::npos || !valid_line(w, static_cast<int>(at))) {
          beep_badkey(screen);
          break;
        }
        const int line = static_cast<int>(at);
        if (!line_enabled(b.mask, line)) {
          beep_refuse(screen);
          break;
        }
        highlight = line;
        draw_line(screen, w, line, b.mask, selected);
        show_help_if_on(screen, w, line);
        done = menu_select(screen, w, line, line_row(w, line), b.mask);
        highlight = w.current_line;
        break;
      }
    }
  }
  w.current_line = highlight;
  pop_down(screen, w, true);
  screen.clock_suppressed = clock_was_suppressed;
  cursor_restore(screen, &cursor);
  return result;
}

}  // namespace orq::gdn
