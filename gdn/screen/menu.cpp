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

// What a menu run keeps from key to key.
struct MenuRun {
  Screen& screen;
  PopupWindow& w;
  MenuBounds bounds;
  int highlight = 0;  // the line shown selected
  uint8_t normal = 0;
  uint8_t selected = 0;
  uint8_t hot = 0;
  int result = 0;  // 1 once Esc was pressed
  bool done = false;
};

// What a menu run changes on the screen around it and gives back at its end.
struct ScreenState {
  CursorState cursor;
  bool clock_suppressed = false;
};

ScreenState hide_cursor_and_clock(Screen& screen) {
  ScreenState saved;
  cursor_save(screen, &saved.cursor);
  cursor_set_kind(screen, 0);
  saved.clock_suppressed = screen.clock_suppressed;
  screen.clock_suppressed = true;
  return saved;
}

void restore_cursor_and_clock(Screen& screen, const ScreenState& saved) {
  screen.clock_suppressed = saved.clock_suppressed;
  cursor_restore(screen, &saved.cursor);
}

// Shows the window with its first enabled line to be highlighted, and
// empties the keyboard.
MenuRun open_menu(Screen& screen, PopupWindow& w) {
  MenuRun run{screen, w, {}};
  w.current_line = 0;
  run.bounds = menu_bounds(w);
  run.highlight = run.bounds.first;
  pop_up(screen, w);
  if (!w.help_on) blank_help_rows(screen);
  kbd_flush(screen);
  run.normal = attribute_of(w.attr_normal);
  run.selected = attribute_of(w.attr_selected);
  run.hot = attribute_of(w.attr_hot);
  return run;
}

void highlight_line(MenuRun& run, int line) {
  draw_line(run.screen, run.w, line, run.bounds.mask, run.selected);
  show_help_if_on(run.screen, run.w, line);
}

void unhighlight_line(MenuRun& run) {
  draw_line(run.screen, run.w, run.highlight, run.bounds.mask, run.normal);
  if (!run.w.hot_letters.empty() && valid_line(run.w, run.highlight)) {
    draw_own_hot_letter(run.screen, run.w, run.highlight, line_row(run.w, run.highlight), run.hot);
  }
}

// Runs the line's action; the highlight follows wherever the action left
// the current line.
void select_line(MenuRun& run, int line) {
  run.done = menu_select(run.screen, run.w, line, line_row(run.w, line), run.bounds.mask);
  run.highlight = run.w.current_line;
}

// Home, End, Up and Down move the highlight over the enabled lines.
void move_highlight(MenuRun& run, uint8_t scan) {
  if (run.bounds.mask == 0) return;
  if (scan == SCAN_HOME) run.highlight = run.bounds.first;
  if (scan == SCAN_END) run.highlight = run.bounds.last;
  if (scan == SCAN_UP) run.highlight = step_line(run.w, run.bounds, run.highlight, -1);
  if (scan == SCAN_DOWN) run.highlight = step_line(run.w, run.bounds, run.highlight, +1);
}

// The line whose hot letter the typed character is (a-z count as A-Z), or
// -1 for none.
int hot_letter_line(const PopupWindow& w, uint8_t ascii) {
  if (ascii == 0) return -1;
  const char letter = static_cast<char>(ascii >= 'a' && ascii <= 'z' ? ascii - 'a' + 'A' : ascii);
  const size_t at = w.hot_letters.find(letter);
  if (at == std::string::npos || !valid_line(w, static_cast<int>(at))) return -1;
  return static_cast<int>(at);
}

// A hot letter selects its line at once; a character that is no line's hot
// letter is a bad key, the letter of a disabled line is refused.
void take_letter(MenuRun& run, uint8_t ascii) {
  const int line = hot_letter_line(run.w, ascii);
  if (line < 0) {
    beep_badkey(run.screen);
    return;
  }
  if (!line_enabled(run.bounds.mask, line)) {
    beep_refuse(run.screen);
    return;
  }
  run.highlight = line;
  highlight_line(run, line);
  select_line(run, line);
}

void take_key(MenuRun& run, uint8_t scan, uint8_t ascii, bool esc_closes) {
  if (scan != SCAN_ENTER && run.bounds.mask != 0) unhighlight_line(run);
  switch (scan) {
    case SCAN_ESC:
      run.result = 1;
      if (esc_closes) run.done = true;
      return;
    case SCAN_ENTER:
      if (run.bounds.mask != 0 && valid_line(run.w, run.highlight)) select_line(run, run.highlight);
      return;
    case SCAN_HOME:
    case SCAN_END:
    case SCAN_UP:
    case SCAN_DOWN:
      move_highlight(run, scan);
      return;
    default:
      take_letter(run, ascii);
      return;
  }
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
  const ScreenState saved = hide_cursor_and_clock(screen);
  MenuRun run = open_menu(screen, w);
  while (!run.done) {
    run.bounds = menu_bounds(w);
    highlight_line(run, run.highlight);
    uint8_t ascii = 0;
    const uint16_t key = key_wait(screen, &ascii);
    take_key(run, scan_code(key), ascii, esc_closes);
  }
  w.current_line = run.highlight;
  pop_down(screen, w, true);
  restore_cursor_and_clock(screen, saved);
  return run.result;
}

}  // namespace orq::gdn
