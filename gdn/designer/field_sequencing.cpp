// The field sequencing dialog: window, list, moves, carrying, save, cancel.
#include "gdn/designer/field_sequencing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_order.h"
#include "gdn/designer/help_screen.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

constexpr int WINDOW_ROW = 7;
constexpr int WINDOW_COL = 32;
constexpr int LIST_ROW = 11;  // screen row of the list window's line 0
constexpr int LIST_LINES = 10;
constexpr int ARROW_COL = 33;  // the scroll arrows
constexpr int MARK_COL = 34;   // the grab mark
constexpr int NAME_COL = 35;
constexpr size_t NAME_WIDTH = 37;
constexpr int HEADER_COL = 34;
constexpr int HEADER_WIDTH = 41;
constexpr int PAGE = 10;  // PgUp and PgDn move this many entries
constexpr uint8_t GRAB_MARK = 23;
constexpr uint8_t UP_ARROW = 24;
constexpr uint8_t DOWN_ARROW = 25;

// The dialog's state while it is open.
struct SequenceList {
  std::vector<uint8_t> order;  // slot numbers in their new order
  int current = 0;             // index into order of the highlighted entry
  int line = 0;                // list window line of the current entry, 0..9
  bool grabbed = false;

  int count() const { return static_cast<int>(order.size()); }
  int first_shown() const { return current - line; }
};

void put(Screen& s, int row, int col, const std::string& text, uint8_t attr) {
  screen_put(s, row, col, text, false, attr);
}

PopupWindow sequencing_window(Screen& s) {
  PopupWindow w;
  w.row = WINDOW_ROW;
  w.col = WINDOW_COL;
  w.title = "Field Sequencing";
  w.frame_style = 0;
  w.attr_normal = &s.colours.sequence_text;
  w.lines.assign(12, std::string(HEADER_WIDTH, ' '));
  w.separators = "1";
  return w;
}

void draw_header(Screen& s) {
  const uint8_t attr = s.colours.sequence_reverse;
  const std::string blanks(HEADER_WIDTH, ' ');
  put(s, 8, HEADER_COL, blanks, attr);
  put(s, 8, HEADER_COL, "   F2: save/resume       \x18\x19: move cursor", attr);
  put(s, 9, HEADER_COL, blanks, attr);
  put(s, 9, HEADER_COL, "  Esc: cancel      <Ctrl @>: grab/release", attr);
}

// Line k of the list window: the grab mark's column, then the name of the
// entry shown there (highlighted when current) padded with blanks, or
// blanks where no entry is.
void draw_list_line(Designer& d, const SequenceList& list, int k) {
  const ColourTable& t = d.screen.colours;
  const int row = LIST_ROW + k;
  const uint8_t grab = static_cast<uint8_t>((t.hot_letter & 0x0F) | (t.sequence_text & 0xF0));
  if (list.grabbed && k == list.line) {
    put(d.screen, row, MARK_COL, std::string(1, static_cast<char>(GRAB_MARK)), grab);
  } else {
    put(d.screen, row, MARK_COL, " ", t.sequence_text);
  }
  put(d.screen, row, NAME_COL, std::string(NAME_WIDTH, ' '), t.sequence_text);
  const int entry = list.first_shown() + k;
  if (entry >= list.count()) return;
  std::string name = d.tmpl.fields.records[list.order[static_cast<size_t>(entry)]].name.value_or("");
  if (name.size() > NAME_WIDTH) name.resize(NAME_WIDTH);
  put(d.screen, row, NAME_COL, name, entry == list.current ? t.sequence_reverse : t.sequence_text);
}

void draw_list(Designer& d, const SequenceList& list) {
  for (int k = 0; k < LIST_LINES; ++k) draw_list_line(d, list, k);
}

// With more entries than lines: an arrow at the top (bottom) line when
// entries lie above (below) the window.
void draw_scroll_arrows(Designer& d, const SequenceList& list) {
  if (list.count() <= LIST_LINES) return;
  const ColourTable& t = d.screen.colours;
  const int last_row = LIST_ROW + LIST_LINES - 1;
  const bool above = list.first_shown() > 0;
  const bool below = list.first_shown() + LIST_LINES < list.count();
  put(d.screen, LIST_ROW, ARROW_COL, above ? std::string(1, static_cast<char>(UP_ARROW)) : " ",
      above ? t.sequence_mark : t.sequence_text);
  put(d.screen, last_row, ARROW_COL, below ? std::string(1, static_cast<char>(DOWN_ARROW)) : " ",
      below ? t.sequence_mark : t.sequence_text);
}

// The moves of the highlight; false when refused.
bool move_up(SequenceList& l) {
  if (l.current == 0) return false;
  --l.current;
  if (l.line > 0) --l.line;
  return true;
}

bool move_down(SequenceList& l) {
  if (l.current == l.count() - 1) return false;
  ++l.current;
  if (l.line < LIST_LINES - 1) ++l.line;
  return true;
}

void go_first(SequenceList& l) {
  l.current = 0;
  l.line = 0;
}

void go_last(SequenceList& l) {
  if (l.count() - l.current + l.line <= LIST_LINES) {
    l.line += l.count() - 1 - l.current;  // the last entry is in the window already
  } else {
    l.line = std::min(l.count(), LIST_LINES) - 1;
  }
  l.current = l.count() - 1;
}

bool page_down(SequenceList& l) {
  if (l.current + PAGE >= l.count()) return false;
  l.current += PAGE;
  l.line = 0;
  return true;
}

bool page_up(SequenceList& l) {
  if (l.current - PAGE < 0) return false;
  l.current -= PAGE;
  l.line = 0;
  return true;
}

// Takes the current entry out of the order and puts it back at `to`; the
// entries in between each move one place toward the gap.
void carry_to(SequenceList& l, int to) {
  const auto from = l.order.begin() + l.current;
  const auto at = l.order.begin() + to;
  if (to < l.current) {
    std::rotate(at, from, from + 1);
  } else {
    std::rotate(from, from + 1, at + 1);
  }
}

// One move key, carrying the current entry along while it is grabbed;
// false when refused.
bool move_key(SequenceList& l, uint16_t key) {
  const int last = l.count() - 1;
  switch (key) {
    case BIOS_KEY_UP:
      if (l.current == 0) return false;
      if (l.grabbed) carry_to(l, l.current - 1);
      return move_up(l);
    case BIOS_KEY_DOWN:
      if (l.current == last) return false;
      if (l.grabbed) carry_to(l, l.current + 1);
      return move_down(l);
    case BIOS_KEY_HOME:
      if (l.grabbed) carry_to(l, 0);
      go_first(l);
      return true;
    case BIOS_KEY_END:
      if (l.grabbed) carry_to(l, last);
      go_last(l);
      return true;
    case BIOS_KEY_PAGE_UP:
      if (l.current - PAGE < 0) return false;
      if (l.grabbed) carry_to(l, l.current - PAGE);
      return page_up(l);
    case BIOS_KEY_PAGE_DOWN:
      if (l.current + PAGE >= l.count()) return false;
      if (l.grabbed) carry_to(l, l.current + PAGE);
      return page_down(l);
    default:
      return false;
  }
}

bool is_move_key(uint16_t key) {
  return key == BIOS_KEY_UP || key == BIOS_KEY_DOWN || key == BIOS_KEY_HOME || key == BIOS_KEY_END ||
         key == BIOS_KEY_PAGE_UP || key == BIOS_KEY_PAGE_DOWN;
}

// Runs the key loop until F2 (true) or a confirmed Esc (false).
bool sequencing_keys(Designer& d, SequenceList& list) {
  const std::vector<uint8_t> opening = list.order;
  for (;;) {
    draw_scroll_arrows(d, list);
    const uint16_t key = key_wait(d.screen);
    if (is_move_key(key)) {
      if (!move_key(list, key)) beep_refuse(d.screen);
      draw_list(d, list);
      continue;
    }
    switch (key) {
      case BIOS_KEY_CTRL_AT:
        list.grabbed = !list.grabbed;
        draw_list_line(d, list, list.line);
        break;
      case BIOS_KEY_F1:
        help_screen(d.screen);
        break;
      case BIOS_KEY_F2:
        return true;
      case BIOS_KEY_ESC:
        if (list.order == opening || confirm_cancel(d.screen)) return false;
        break;
      default:
        beep_badkey(d.screen);
        break;
    }
  }
}

}  // namespace

void field_sequencing(Designer& d) {
  SequenceList list;
  list.order = field_order(d.tmpl.fields);
  if (list.order.empty()) {
    PopupWindow box = message_window(d.screen, {" There are no fields to sequence"});
    message_box(d.screen, box);
    return;
  }
  CursorState cursor;
  cursor_save(d.screen, &cursor);
  cursor_set_kind(d.screen, 0);
  PopupWindow w = sequencing_window(d.screen);
  pop_up(d.screen, w);
  draw_header(d.screen);
  draw_list(d, list);

  if (sequencing_keys(d, list)) {
    const bool selected = d.edit.field_selected();
    apply_order(d, list.order);
    if (selected) d.edit.selection = cell_kind(d.screen, d.tmpl.cells, d.edit.row, d.edit.col);
  }
  pop_down(d.screen, w, true);
  cursor_restore(d.screen, &cursor);
}

void sequence_fields(Designer& d) {
  draw_key_labels(d, LABEL_SET_SEQUENCING);
  field_sequencing(d);
  draw_status_line(d);
  draw_mode_labels(d, Mode::idle);
}

}  // namespace orq::gdn
