// Tests of the menu engine through the scripted back end.
#include "gdn/screen/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "gdn/screen/screen_fixture.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Drives menus with scripted keys and checks the chosen lines, the signals sounded and the screen
// contents. Most tests build a DesignMenu on a fresh ScreenFixture, script the keys, call menu_run
// and then inspect the record of choices. The back end keeps one frame for each scripted key
// awaited, so frames[i] shows the screen after i keys have been handled. Each script has to end
// with a key that closes the menu, and the keys must be scripted before menu_run is called.
constexpr uint16_t key_of(char c) {
  return static_cast<uint16_t>(c);  // the engine compares the character byte
}

// A menu shaped like the design menu; actions are recorded and close it.
struct DesignMenu {
  // The action captures this and the colours are pointers into the screen, so a DesignMenu must
  // stay where it was built and must not outlive its screen.
  explicit DesignMenu(Screen& s) {
    w.row = 1;
    w.col = 0;
    w.lines = {"Save template", "Release template", "purGe template", "Quit template design"};
    // Letters are looked up in the line texts with their case, which is why "purGe" has a capital
    // G: its letter is found at index 3.
    w.hot_letters = "SRGQ";
    w.item_count = 4;
    w.help1 = {"Save current template", "Ignore any changes to current template",
               "Delete this template entirely", "Exit template design"};
    w.attr_normal = &s.colours.menu_text;
    w.attr_selected = &s.colours.menu_selected;
    w.attr_hot = &s.colours.hot_letter;
    w.on_select = [this](int line, uint16_t*) {
      chosen.push_back(line);
      return 0;
    };
  }
  PopupWindow w;
  std::vector<int> chosen;
};

// Looks at the first text cell of each line, two columns in from the window's edge, and returns
// the first line shown in the selected colour, or -1 if there is none.
int highlighted_line(const Frame& frame, const PopupWindow& w, uint8_t selected) {
  for (int i = 0; i < static_cast<int>(w.lines.size()); ++i) {
    if (frame.cells[static_cast<size_t>(line_row(w, i) * SCREEN_COLS + w.col + 2)].attr == selected) return i;
  }
  return -1;
}

TEST(Menu, HotLettersInEitherCaseRunTheActionAtOnce) {
  const struct { uint16_t key; int line; } cases[] = {
      {key_of('g'), 2}, {key_of('G'), 2}, {key_of('s'), 0}, {key_of('Q'), 3},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    DesignMenu m(f.screen);
    f.backend.script({c.key});
    // The result is 0 because the action closed the menu and Esc was not pressed.
    EXPECT_EQ(menu_run(f.screen, m.w, true), 0);
    EXPECT_EQ(m.chosen, std::vector<int>{c.line}) << c.key;
    EXPECT_EQ(m.w.current_line, c.line);
    EXPECT_EQ(f.backend.bells, 0);
  }
}

TEST(Menu, ArrowsHomeAndEndWithMask0009) {
  struct Case {
    std::vector<uint16_t> keys;
    int line;  // the line Enter chooses
  };
  const Case cases[] = {
      {{}, 0},
      {{BIOS_KEY_DOWN}, 3},
      {{BIOS_KEY_DOWN, BIOS_KEY_DOWN}, 0},  // from line 3 wraps to line 0
      {{BIOS_KEY_UP}, 3},                   // from line 0 wraps to line 3
      {{BIOS_KEY_UP, BIOS_KEY_UP}, 0},
      {{BIOS_KEY_END}, 3},
      {{BIOS_KEY_END, BIOS_KEY_HOME}, 0},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    DesignMenu m(f.screen);
    // Bits 0 and 3 are set: only the first and last of the four lines can be reached.
    m.w.enabled_mask = [] { return uint16_t{0x0009}; };
    for (uint16_t k : c.keys) f.backend.script({k});
    f.backend.script({BIOS_KEY_ENTER});
    menu_run(f.screen, m.w, true);
    EXPECT_EQ(m.chosen, std::vector<int>{c.line}) << c.keys.size();
    EXPECT_EQ(f.backend.bells, 0);
  }
}

TEST(Menu, HighlightAndHelpFollowTheKeys) {
  ScreenFixture f;
  DesignMenu m(f.screen);
  m.w.help_on = true;
  f.backend.script({BIOS_KEY_DOWN, BIOS_KEY_DOWN, BIOS_KEY_ESC});
  menu_run(f.screen, m.w, true);
  // One frame for each key awaited: before the first Down, after it, and after the second.
  ASSERT_EQ(f.backend.frames.size(), 3u);
  const uint8_t selected = f.screen.colours.menu_selected;
  for (int i = 0; i < 3; ++i) {
    const Frame& frame = f.backend.frames[static_cast<size_t>(i)];
    EXPECT_EQ(highlighted_line(frame, m.w, selected), i);
    const std::string& help = m.w.help1[static_cast<size_t>(i)];
    // The same centring as show_help: 21 characters start at column 30, 38 at column 21 and 29 at
    // column 26.
    const int col = 40 - static_cast<int>(help.size()) / 2;
    EXPECT_EQ(f.backend.frame_row(static_cast<size_t>(i), 23).substr(static_cast<size_t>(col), help.size()), help);
    EXPECT_EQ(frame.cells[static_cast<size_t>(23 * SCREEN_COLS + col - 1)], (Cell{' ', f.screen.colours.help_line}));
  }
}

TEST(Menu, WrongKeysSoundTheirSignalsAndChangeNothing) {
  struct Case {
    uint16_t key;
    int bells;
    uint16_t pitch;  // first tone: 480 badkey, 450 refuse
  };
  const Case cases[] = {
      {key_of('X'), 1, 480},
      {key_of('r'), 1, 450},  // line 1 is disabled
      {BIOS_KEY_F1, 1, 480},  // no character at all
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    DesignMenu m(f.screen);
    m.w.enabled_mask = [] { return uint16_t{0x000D}; };
    f.backend.script({c.key, BIOS_KEY_ESC});
    EXPECT_EQ(menu_run(f.screen, m.w, true), 1);
    EXPECT_TRUE(m.chosen.empty());
    EXPECT_EQ(f.backend.bells, c.bells) << c.key;
    // One signal consists of two tones, so two tones mean that Esc added none.
    ASSERT_EQ(f.screen.tones.size(), 2u);
    EXPECT_EQ(f.screen.tones[0].pitch, c.pitch);
    EXPECT_EQ(highlighted_line(f.backend.frames[1], m.w, f.screen.colours.menu_selected), 0);
  }
}

TEST(Menu, DisabledLineShownInBracketsAndItsHotLetterPlain) {
  ScreenFixture f;
  DesignMenu m(f.screen);
  m.w.enabled_mask = [] { return uint16_t{0x000B}; };  // line 2 (purGe) disabled
  f.backend.script({BIOS_KEY_ESC});
  menu_run(f.screen, m.w, true);
  const Frame& frame = f.backend.frames[0];
  const int row = line_row(m.w, 2);
  // The text has 14 characters; the brackets make it 16, starting at the column where the plain
  // line would start.
  EXPECT_EQ(row_text(frame.cells, row).substr(2, 16), "[purGe template]");
  EXPECT_EQ(frame.cells[static_cast<size_t>(row * SCREEN_COLS + 7)].attr, f.screen.colours.menu_text);
  const int row1 = line_row(m.w, 1);
  EXPECT_EQ(frame.cells[static_cast<size_t>(row1 * SCREEN_COLS + 2)], (Cell{'R', f.screen.colours.hot_letter}));
}

TEST(Menu, EscReturnsOneEvenAfterAnAction) {
  ScreenFixture f;
  DesignMenu m(f.screen);
  // Replaces the closing action of DesignMenu; any value but 0 keeps the menu running.
  m.w.on_select = [&](int line, uint16_t*) {
    m.chosen.push_back(line);
    return 1;  // stay open
  };
  f.backend.script({key_of('s'), BIOS_KEY_DOWN, BIOS_KEY_ENTER, BIOS_KEY_ESC});
  EXPECT_EQ(menu_run(f.screen, m.w, true), 1);
  EXPECT_EQ(m.chosen, (std::vector<int>{0, 1}));
}

TEST(Menu, EscWithoutClosingOnlyRecordsTheResult) {
  ScreenFixture f;
  DesignMenu m(f.screen);
  // Esc alone would not end this run, so the letter q has to close it; the 1 from Esc survives
  // that later action.
  f.backend.script({BIOS_KEY_ESC, key_of('q')});
  EXPECT_EQ(menu_run(f.screen, m.w, false), 1);
  EXPECT_EQ(m.chosen, std::vector<int>{3});
}

TEST(Menu, ActionKeepsTheMenuOpenAndItsRefreshMaskRedrawsValues) {
  ScreenFixture f;
  PopupWindow w;
  w.row = 2;
  w.col = 4;
  w.lines = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  w.item_count = 5;
  w.hot_letters = "ABGDE";
  // The longest line has 7 characters, so pop_up makes the window 7 + 8 + 6 + 4 = 25 wide and the
  // values start at column 4 + 25 - 8 - 3 = 18.
  w.value_width = 8;
  w.attr_normal = &f.screen.colours.menu_text;
  w.attr_selected = &f.screen.colours.menu_selected;
  w.attr_hot = &f.screen.colours.hot_letter;
  std::vector<std::string> values(5, "old");
  w.value_of = [&](int line) { return values[static_cast<size_t>(line)]; };
  w.on_select = [&](int line, uint16_t* refresh) {
    if (line == 4) return 0;
    values = std::vector<std::string>(5, "new");
    values[3] = "a value too long";
    *refresh = 1u << 3;
    return 1;
  };
  f.backend.script({key_of('a'), key_of('e')});
  menu_run(f.screen, w, true);
  ASSERT_EQ(f.backend.frames.size(), 2u);
  const Frame& after = f.backend.frames[1];
  const auto value_at = [&](int line) {
    return row_text(after.cells, line_row(w, line)).substr(static_cast<size_t>(w.col + w.width - w.value_width - 3), 8);
  };
  EXPECT_EQ(value_at(0), "new     ");  // the chosen line
  // A value too long for 8 columns is cut to 4 characters plus three dots, which leaves the last
  // column blank.
  EXPECT_EQ(value_at(3), "a va... ");  // named by the refresh mask
  EXPECT_EQ(value_at(1), "old     ");  // not redrawn
  EXPECT_EQ(value_at(2), "old     ");
}

TEST(Menu, KeysTypedAheadAreDiscarded) {
  ScreenFixture f;
  DesignMenu m(f.screen);
  f.backend.type_ahead({key_of('q'), BIOS_KEY_ENTER});
  f.backend.script({key_of('r')});
  menu_run(f.screen, m.w, true);
  EXPECT_EQ(m.chosen, std::vector<int>{1});
}

TEST(Menu, RestoresScreenCursorAndClockFlag) {
  ScreenFixture f;
  screen_fill(f.screen, 0x1F, '.');
  set_cursor_position(f.screen, 9, 9);
  cursor_set_kind(f.screen, 2);
  f.screen.clock_suppressed = false;
  // A copy is needed, because the menu draws into the same cells that are compared afterwards.
  const std::vector<Cell> before(f.screen.cells().begin(), f.screen.cells().end());
  DesignMenu m(f.screen);
  bool suppressed_inside = false;
  m.w.on_select = [&](int, uint16_t*) {
    // Sampled inside the action, as menu_run puts the flag back before it returns.
    suppressed_inside = f.screen.clock_suppressed;
    return 0;
  };
  f.backend.script({BIOS_KEY_ENTER});
  menu_run(f.screen, m.w, true);
  EXPECT_TRUE(suppressed_inside);
  EXPECT_FALSE(f.screen.clock_suppressed);
  EXPECT_EQ(f.backend.frames[0].cursor.shape, 0x1000);
  EXPECT_EQ(f.screen.cursor_shape(), 0x0007);
  EXPECT_EQ(f.screen.cursor_row(), 9);
  // Everything but the two help rows, which the caller redraws, is restored.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 23 * SCREEN_COLS, f.screen.cells().begin()));
  // Help is off for this menu, so menu_run blanks both rows once at the start, outside the area
  // that pop_down restores.
  EXPECT_EQ(row_text(f.screen.cells(), 23), std::string(80, ' '));
}

TEST(MenuBounds, FirstAndLastEnabledLines) {
  // Lines from 16 up have no bit in the mask and count as enabled, so mask 0 over 18 lines still
  // gives 16 and 17. With 4 lines it gives -1 for both.
  const struct { uint16_t mask; int items; int first, last; } cases[] = {
      {0x0009, 4, 0, 3}, {0x0004, 4, 2, 2}, {0x0000, 4, -1, -1}, {0x0006, 3, 1, 2}, {0x0000, 18, 16, 17},
  };
  for (const auto& c : cases) {
    PopupWindow w;
    w.item_count = c.items;
    w.enabled_mask = [&] { return c.mask; };
    const MenuBounds b = menu_bounds(w);
    EXPECT_EQ(b.mask, c.mask);
    EXPECT_EQ(b.first, c.first) << c.mask;
    EXPECT_EQ(b.last, c.last) << c.mask;
  }
  // No mask function is set here, so the full mask and the whole range are expected.
  PopupWindow all;
  all.item_count = 5;
  const MenuBounds b = menu_bounds(all);
  EXPECT_EQ(b.mask, 0xFFFF);
  EXPECT_EQ(b.first, 0);
  EXPECT_EQ(b.last, 4);
}

TEST(Menu, NoEnabledLineIgnoresMovesButEscCloses) {
  ScreenFixture f;
  DesignMenu m(f.screen);
  // Both bounds are -1, so no line is highlighted. Moves and Enter are then ignored without a
  // signal, and only Esc has an effect.
  m.w.enabled_mask = [] { return uint16_t{0}; };
  f.backend.script({BIOS_KEY_DOWN, BIOS_KEY_ENTER, BIOS_KEY_END, BIOS_KEY_ESC});
  EXPECT_EQ(menu_run(f.screen, m.w, true), 1);
  EXPECT_TRUE(m.chosen.empty());
  EXPECT_EQ(f.backend.bells, 0);
}

}  // namespace
}  // namespace orq::gdn
