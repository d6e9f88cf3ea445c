// The help page: window, marked text, rule, footer and the wait.
#include "gdn/designer/help_screen.h"

#include <iterator>
#include <string_view>

#include "gdn/screen/messages.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

constexpr int HELP_ROW = 0;
constexpr int HELP_COL = 20;
constexpr int HELP_LINES = 23;
constexpr int HELP_WIDTH = 56;  // interior lines of the window
constexpr int TEXT_COL = 21;
constexpr int RULE_ROW = 22;
constexpr int FOOTER_ROW = 23;
constexpr char MARK = '~';

// Rows 1..19 of the page. A tilde switches between the text and the mark
// colour and takes no column. Code page 437: 24 and 25 are the up and down
// arrows, 27 and 26 left and right.
constexpr std::string_view PAGE[] = {
    "                  ~DEFINING A TEMPLATE~",
    "",
    "   To ~create a field~, press  Ctrl [.",
    "      Use \x18\x19 or \x1B\x1A or Home/End to define the size of",
    "      the field.  Press Enter when done.",
    "   To ~re-size a field~, press Ctrl ].",
    "      Use \x18\x19 or \x1B\x1A or Home/End to change the size of",
    "      the field.  Press Enter when done.",
    "   To ~select a field~, place cursor on field.",
    "",
    "   To ~delete a field~, select it and press Ctrl D.",
    "   To ~copy a field~, select it and press Ctrl C.",
    "   To ~paste a field~, position cursor and press Ctrl A.",
    "",
    "   To ~set or change a parameter~, select a field and",
    "      press Enter.",
    "",
    "   To ~specify the order of the fields~, press Shift-Tab.",
    "      Press \x18\x19 to move;  Ctrl @ to grab and release.",
};
constexpr std::string_view FOOTER = "          Press ESC to return to the program.";

// Writes one page line from TEXT_COL, switching colours at each tilde; the
// colour in force at the end carries over to the next line.
void write_marked(Screen& screen, int row, std::string_view line, const HelpColours& c, bool* marked) {
  int col = TEXT_COL;
  for (;;) {
    const size_t tilde = line.find(MARK);
    const std::string_view piece = line.substr(0, tilde);
    screen_put(screen, row, col, piece, false, *marked ? c.mark : c.text);
    col += static_cast<int>(piece.size());
    if (tilde == std::string_view::npos) return;
    *marked = !*marked;
    line.remove_prefix(tilde + 1);
  }
}

}  // namespace

HelpColours help_colours(const ColourTable& t) {
  HelpColours c;
  c.frame = static_cast<uint8_t>((t.help_line & 0xF0) | 0x0C);
  c.rule = static_cast<uint8_t>(c.frame & ~0x08);
  c.text = t.help_line;
  c.mark = frame_attribute(t.help_line);
  c.footer = swap_attribute(t.help_line);
  return c;
}

void help_screen(Screen& screen) {
  CursorState cursor;
  cursor_save(screen, &cursor);
  cursor_set_kind(screen, 0);
  const HelpColours c = help_colours(screen.colours);

  PopupWindow w;
  w.row = HELP_ROW;
  w.col = HELP_COL;
  w.frame_style = 0;
  w.attr_normal = &c.frame;
  w.lines.assign(HELP_LINES, std::string(HELP_WIDTH, ' '));
  pop_up(screen, w);

  screen_put(screen, RULE_ROW, HELP_COL, "\xCC", false, c.rule);
  screen_put(screen, RULE_ROW, HELP_COL + 1, std::string(58, '\xCD'), false, c.rule);
  screen_put(screen, RULE_ROW, HELP_COL + 59, "\xB9", false, c.rule);

  bool marked = false;
  for (size_t i = 0; i < std::size(PAGE); ++i) write_marked(screen, 1 + static_cast<int>(i), PAGE[i], c, &marked);
  screen_put(screen, FOOTER_ROW, TEXT_COL, std::string(58, ' '), false, c.footer);
  screen_put(screen, FOOTER_ROW, TEXT_COL, FOOTER, false, c.footer);

  const bool clock_was_suppressed = screen.clock_suppressed;
  screen.clock_suppressed = true;
  wait_space(screen);
  screen.clock_suppressed = clock_was_suppressed;

  pop_down(screen, w, true);
  cursor_restore(screen, &cursor);
}

}  // namespace orq::gdn
