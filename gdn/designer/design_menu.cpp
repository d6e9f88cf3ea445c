// The design menu (F10) and its purge question.
#include "gdn/designer/design_menu.h"

#include "gdn/designer/design_modes.h"
#include "gdn/designer/design_screen.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/menu.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Asks "Do you want to purge this template?" on row 0; true for Y or y.
bool purge_question(Designer& d) {
  Screen& s = d.screen;
  const ColourTable& t = s.colours;
  screen_put(s, 0, 0, std::string(80, ' '), false, t.message_text);
  const std::string question = "Do you want to purge this template?";
  screen_put(s, 0, 0, question, false, frame_attribute(t.message_text));
  screen_put(s, 0, static_cast<int>(question.size()), "   (Y/N)", false, t.message_text);
  // The question fills columns 0 to 34 and "(Y/N)" starts at 38, so the cursor stands in the gap
  // between them.
  set_cursor_position(s, 0, 36);
  cursor_set_kind(s, 2);
  // The earlier value is put back at the end, rather than false, so a caller that had already
  // suppressed the clock keeps it that way.
  const bool was_suppressed = s.clock_suppressed;
  s.clock_suppressed = true;
  bool answer = false;
  for (;;) {
    // Reset on each pass and judged instead of the key code: a key that yields no character stays
    // 0 and gets the beep. Only Y and N, in either case, end the wait.
    uint8_t ascii = 0;
    key_wait(s, &ascii);
    if (ascii == 'Y' || ascii == 'y') {
      answer = true;
      break;
    }
    if (ascii == 'N' || ascii == 'n') break;
    beep_badkey(s);
  }
  s.clock_suppressed = was_suppressed;
  return answer;
}

void redraw_mode_rows(Designer& d, Mode mode) {
  draw_title_row(d, d.status.title);
  draw_status_line(d);
  draw_mode_labels(d, mode);
}

}  // namespace

Mode design_menu(Designer& d, Mode mode) {
  Screen& s = d.screen;
  CursorState cursor;
  cursor_save(s, &cursor);
  cursor_set_kind(s, 0);
  Mode result = mode;
  screen_put(s, 0, 0, "Template design", false, s.colours.menu_selected);
  screen_put(s, 0, 15, std::string(64, ' '), false, s.colours.menu_text);

  static constexpr Mode RESULTS[4] = {Mode::save, Mode::release, Mode::purge, Mode::release};
  PopupWindow w;
  w.row = 1;
  w.col = 0;
  w.frame_style = 0;
  w.lines = {"Save template", "Release template", "purGe template", "Quit template design"};
  w.help1 = {"Save current template", "Ignore any changes to current template", "Delete this template entirely",
             "Exit template design"};
  w.help2 = {"", "", "", ""};
  w.hot_letters = "SRGQ";
  w.item_count = 4;
  w.help_on = true;
  w.attr_normal = &s.colours.menu_text;
  w.attr_selected = &s.colours.menu_selected;
  w.attr_hot = &s.colours.hot_letter;
  w.value_width = 2;
  w.value_of = [](int line) -> std::string {
    if (line == 0) return "F2";
    if (line == 1) return "F3";
    return "";
  };
  w.on_select = [&result](int line, uint16_t*) {
    if (line >= 0 && line < 4) result = RESULTS[line];
    return 0;
  };
  menu_run(s, w, true);
  if (result == Mode::purge && !purge_question(d)) result = mode;
  redraw_mode_rows(d, mode);
  cursor_restore(s, &cursor);
  return result;
}

}  // namespace orq::gdn
