// Tests of the pop-up window layer.
#include "gdn/screen/popup_window.h"

#include <gtest/gtest.h>

#include "gdn/screen/screen_fixture.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// The field parameter menu's shape: 9 lines, a value column, separator "6".
PopupWindow parameter_menu(Screen& s) {
  PopupWindow w;
  w.row = 2;
  w.col = 10;
  w.title = "Set Field Parameters";
  w.lines = {"field Name", "field Type", "Prompting", "Required", "Alignment",
             "Keywording", "Valid character list", "Save", "Cancel"};
  w.value_width = 30;
  w.separators = "6";
  w.item_count = 9;
  // The window keeps this pointer, not the colour itself, so the screen passed in has to outlive
  // the window.
  w.attr_normal = &s.colours.menu_text;
  // Each value names its line, so a value drawn on the wrong row shows up in the text.
  w.value_of = [](int line) { return "v" + std::to_string(line); };
  return w;
}

TEST(PopUp, SizesFromContents) {
  // This screen lends its colour table to the parameter menu below, whose pointer must stay valid
  // while the menu is drawn on another screen.
  ScreenFixture f;
  struct Case {
    const char* name;
    PopupWindow w;
    int width, height;
  };
  PopupWindow message;
  message.lines = {std::string(56, 'm'), "", ""};
  message.frame_style = 1;
  PopupWindow masked;
  masked.lines = {"abc", "de"};
  masked.enabled_mask = [] { return uint16_t{0xFFFF}; };
  PopupWindow titled;
  titled.title = "A long title here";
  titled.lines = {"x"};
  titled.separators = "00";
  Case cases[] = {
      {"message box", message, 60, 5},
      {"parameter menu", parameter_menu(f.screen), 60, 12},
      {"mask adds brackets", masked, 9, 4},
      {"title is the widest", titled, 21, 5},
  };
  for (Case& c : cases) {
    // A fresh screen per case keeps one window's cells from lying beneath the next.
    ScreenFixture g;
    pop_up(g.screen, c.w);
    EXPECT_EQ(c.w.width, c.width) << c.name;
    EXPECT_EQ(c.w.height, c.height) << c.name;
    // The save area covers the whole rectangle, frame included, because the frame also overwrites
    // cells.
    EXPECT_EQ(c.w.save_area.size(), static_cast<size_t>(c.width * c.height)) << c.name;
  }
}

TEST(PopUp, ParameterMenuLayout) {
  ScreenFixture f;
  PopupWindow w = parameter_menu(f.screen);
  pop_up(f.screen, w);
  const uint8_t a = f.screen.colours.menu_text;
  const uint8_t fa = frame_attribute(a);
  // Frame, title after the corner.
  EXPECT_EQ(f.screen.cell(2, 10), (Cell{201, fa}));
  EXPECT_EQ(f.screen.cell(2, 69), (Cell{187, fa}));
  EXPECT_EQ(cells_text(f.screen, 2, 11, 20), "Set Field Parameters");
  // The title takes the plain line attribute although it sits on the frame row.
  EXPECT_EQ(f.screen.cell(2, 11).attr, a);
  // The last frame row is row + height - 1, here 2 + 12 - 1 = 13; the last column is 10 + 60 - 1 =
  // 69 in the same way.
  EXPECT_EQ(f.screen.cell(13, 10), (Cell{200, fa}));
  EXPECT_EQ(f.screen.cell(7, 10), (Cell{186, fa}));
  // Lines 0..6 on rows 3..9, the separator on row 10, lines 7 and 8 below.
  EXPECT_EQ(line_row(w, 6), 9);
  EXPECT_EQ(line_row(w, 7), 11);
  EXPECT_EQ(cells_text(f.screen, 9, 12, 20), "Valid character list");
  EXPECT_EQ(f.screen.cell(10, 10), (Cell{199, fa}));
  EXPECT_EQ(cells_text(f.screen, 10, 11, 58), std::string(58, '\xC4'));
  // Only the two junction characters at the ends of a separator belong to the frame; the 58 cells
  // between them (60 less both frame columns) use the line attribute.
  EXPECT_EQ(f.screen.cell(10, 11).attr, a);
  EXPECT_EQ(f.screen.cell(10, 69), (Cell{182, fa}));
  EXPECT_EQ(cells_text(f.screen, 11, 12, 4), "Save");
  // Values from column col + width - 33 (37), blank-padded to 30 columns.
  EXPECT_EQ(cells_text(f.screen, 11, 36, 34), " v7" + std::string(30, ' ') + "\xBA");
  EXPECT_EQ(f.screen.cell(11, 37).attr, a);
}

TEST(PopUp, FrameStyles) {
  // The flag bright tells whether the style passes its attribute through frame_attribute; only
  // style 0 does, the others draw the frame in the window's own attribute.
  const struct { uint8_t style; uint8_t tl, top, tr, side, bl, bottom, br; bool bright; } cases[] = {
      {0, 201, 205, 187, 186, 200, 205, 188, true},
      {2, 213, 205, 184, 179, 212, 205, 190, false},
      {1, 219, 223, 219, 219, 219, 220, 219, false},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    PopupWindow w;
    w.row = 1;
    w.col = 1;
    w.frame_style = c.style;
    w.lines = {"ab"};
    w.attr_normal = &f.screen.colours.message_frame;
    pop_up(f.screen, w);
    const uint8_t a = f.screen.colours.message_frame;
    const uint8_t edge = c.bright ? frame_attribute(a) : a;
    // Two characters of text make a box 6 wide and 3 high: a frame column and a blank on either
    // side of "ab". The blanks belong to the interior and keep attribute a.
    const Cell expected[3][6] = {
        {{c.tl, edge}, {c.top, edge}, {c.top, edge}, {c.top, edge}, {c.top, edge}, {c.tr, edge}},
        {{c.side, edge}, {' ', a}, {'a', a}, {'b', a}, {' ', a}, {c.side, edge}},
        {{c.bl, edge}, {c.bottom, edge}, {c.bottom, edge}, {c.bottom, edge}, {c.bottom, edge}, {c.br, edge}},
    };
    for (int r = 0; r < 3; ++r) {
      for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(f.screen.cell(1 + r, 1 + col), expected[r][col]) << int(c.style) << " " << r << "," << col;
      }
    }
  }
}

TEST(FrameAttribute, BrightWhiteOnGreyElseIntensityToggled) {
  // 0x71, 0x73 and 0xF1 have a light grey background and the blue bit set, so the foreground
  // becomes 15 and the blink bit of 0xF1 survives. 0x70 lacks the blue bit and 0x61 has another
  // background, so both only have bit 3 flipped.
  const struct { uint8_t in, out; } cases[] = {
      {0x71, 0x7F}, {0x73, 0x7F}, {0xF1, 0xFF}, {0x70, 0x78}, {0x17, 0x1F}, {0x1F, 0x17}, {0x61, 0x69},
  };
  for (const auto& c : cases) EXPECT_EQ(frame_attribute(c.in), c.out) << int(c.in);
}

TEST(PopUp, FitsWhenRowPlusHeightIs25) {
  ScreenFixture f;
  PopupWindow w;
  w.lines = {"x", "y", "z"};  // height 5
  w.row = 20;
  w.col = 75;  // width 5: col + width = 80
  pop_up(f.screen, w);
  // The far corner lands on the last cell of the screen, 20 + 5 - 1 = 24 and 75 + 5 - 1 = 79, so
  // the limits themselves still fit.
  EXPECT_EQ(f.screen.cell(24, 79).ch, 188);
}

TEST(PopUpDeathTest, WindowThatWouldNotFitEndsTheProgram) {
  // The window is 5 x 5, so each case breaks one limit: 21 + 5 = 26 rows, 76 + 5 = 81 columns, and
  // a start above the screen.
  const struct { int row, col; } cases[] = {{21, 0}, {0, 76}, {-1, 0}};
  for (const auto& c : cases) {
    const auto open = [&] {
      TestBackend backend;
      // The death test matches what the child process writes to standard error, so the screen's
      // message stream is std::cerr here instead of the fixture's string stream.
      Screen screen(backend, std::cerr);
      PopupWindow w;
      w.lines = {"x", "y", "z"};
      w.row = c.row;
      w.col = c.col;
      pop_up(screen, w);
    };
    EXPECT_EXIT(open(), testing::ExitedWithCode(0), "pop_up: Window will not fit on screen\n");
  }
}

TEST(WinSaveDeathTest, NullSaveArea) {
  EXPECT_EXIT(
      {
        TestBackend backend;
        Screen screen(backend, std::cerr);
        win_save(screen, 0, 0, 4, 4, nullptr);
      },
      testing::ExitedWithCode(0), "win_save: Invalid save area\n");
}

TEST(PopDownDeathTest, ClosedWindowIsInternalError3301) {
  // An exit status carries only 8 bits: 3301 is 12 * 256 + 229, so 229 is expected. The fixture
  // prints into a string stream, and the empty pattern accepts whatever reaches standard error.
  EXPECT_EXIT(
      {
        ScreenFixture f;
        f.backend.script({BIOS_KEY_SPACE});
        PopupWindow w;
        pop_down(f.screen, w, true);
      },
      testing::ExitedWithCode(3301 & 0xFF), "");
}

TEST(DrawValue, ShortensLongValues) {
  // With 10 columns, a value of exactly 10 characters stays whole. At 11 it is cut to 10 - 4 = 6
  // characters plus "...", which fills 9 columns and leaves the last one blank.
  const struct { const char* value; const char* shown; } cases[] = {
      {"short", "short     "},
      {"exactly10!", "exactly10!"},
      {"eleven char", "eleven... "},
      {"a much longer value than fits", "a much... "},
  };
  for (const auto& c : cases) {
    ScreenFixture f;
    // The filler makes untouched cells visible: blanks inside the column must come from
    // draw_value, and the "#" at column 30 proves that it stops after column 29.
    screen_fill(f.screen, 0x07, '#');
    draw_value(f.screen, 0, [&](int) { return std::string(c.value); }, 4, 20, 10, 0x1E);
    EXPECT_EQ(cells_text(f.screen, 4, 20, 10), c.shown) << c.value;
    EXPECT_EQ(f.screen.cell(4, 30).ch, '#');
    EXPECT_EQ(f.screen.cell(4, 29).attr, 0x1E);
  }
}

TEST(PopUp, DisabledLinesInBracketsWithoutHotLetters) {
  ScreenFixture f;
  PopupWindow w;
  w.row = 0;
  w.col = 0;
  for (int i = 0; i < 22; ++i) w.lines.push_back("Line" + std::string(1, static_cast<char>('A' + i)));
  w.item_count = 22;
  // Hot letters pair with lines by index, so this string needs one letter for each of the 22
  // lines.
  w.hot_letters = "ABCDEFGHIJKLMNOPQRSTUV";
  w.attr_normal = &f.screen.colours.menu_text;
  w.attr_hot = &f.screen.colours.hot_letter;
  w.enabled_mask = [] { return uint16_t{0x0000 | 0xFFFB}; };  // bit 2 clear; bits above 15 mean nothing
  pop_up(f.screen, w);
  const uint8_t hot = f.screen.colours.hot_letter;
  EXPECT_EQ(cells_text(f.screen, 3, 2, 7), "[LineC]");
  // Column 6 is 2 + 4, where the enabled line above shows its hot letter. Here it holds the "e",
  // moved right by the bracket, and keeps the menu attribute because a disabled line gets no hot
  // letter.
  EXPECT_EQ(f.screen.cell(3, 6).attr, f.screen.colours.menu_text);
  EXPECT_EQ(cells_text(f.screen, 2, 2, 6), "LineB ");
  EXPECT_EQ(f.screen.cell(2, 6), (Cell{'B', hot}));
  EXPECT_EQ(f.screen.cell(2, 5).attr, f.screen.colours.menu_text);
  EXPECT_EQ(cells_text(f.screen, 21, 2, 6), "LineU ");  // line 20 is never bracketed
  EXPECT_EQ(f.screen.cell(21, 6), (Cell{'U', hot}));
}

TEST(ScreenPut, BracketsAndPlacement) {
  ScreenFixture f;
  screen_put(f.screen, 5, 10, "abc", true, 0x4E);
  // Empty text still draws both brackets.
  screen_put(f.screen, 6, 10, "", true, 0x4E);
  screen_put(f.screen, 7, 10, "xyz", false, 0x4E);
  EXPECT_EQ(cells_text(f.screen, 5, 10, 6), "[abc] ");
  EXPECT_EQ(cells_text(f.screen, 6, 10, 3), "[] ");
  EXPECT_EQ(cells_text(f.screen, 7, 9, 5), " xyz ");
  // Column 14 holds the closing bracket, which must share the attribute of the text.
  EXPECT_EQ(f.screen.cell(5, 14).attr, 0x4E);
}

TEST(DrawHotLetter, FirstOccurrenceOnlyAndExclamationMarkDrawsNothing) {
  ScreenFixture f;
  // The first "G" is at position 3, so column 13 is drawn; the second, at column 18, must keep its
  // default cell.
  draw_hot_letter(f.screen, 1, 10, 'G', "purGe taGs", 0x1E);
  // The text does contain "!", so only the special rule for that character keeps the row
  // untouched.
  draw_hot_letter(f.screen, 2, 10, '!', "a!b", 0x1E);
  draw_hot_letter(f.screen, 3, 10, 'Z', "none", 0x1E);
  EXPECT_EQ(f.screen.cell(1, 13), (Cell{'G', 0x1E}));
  EXPECT_EQ(f.screen.cell(1, 18), Cell{});
  for (int c = 0; c < SCREEN_COLS; ++c) {
    EXPECT_EQ(f.screen.cell(2, c), Cell{});
    EXPECT_EQ(f.screen.cell(3, c), Cell{});
  }
}

TEST(PopDown, RestoresExactlyTheCellsUnderneath) {
  ScreenFixture f;
  for (int i = 0; i < SCREEN_CELLS; ++i) {
    // Both factors are odd, so character and attribute pairs repeat only after 256 cells; cells
    // put back one column or one row (80 cells) off would not match.
    f.screen.set_cell_at(i, Cell{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13)});
  }
  // A copy is needed because cells() is a view of live screen memory and would change along with
  // it.
  const std::vector<Cell> before(f.screen.cells().begin(), f.screen.cells().end());
  PopupWindow outer = parameter_menu(f.screen);
  PopupWindow inner;
  // The inner window covers rows 5 to 9 and columns 30 to 38, wholly inside the outer one. Its
  // save area therefore holds outer cells, which is why it has to close first.
  inner.row = 5;
  inner.col = 30;
  inner.lines = {"inner", "", ""};
  inner.frame_style = 1;
  pop_up(f.screen, outer);
  const std::vector<Cell> with_outer(f.screen.cells().begin(), f.screen.cells().end());
  pop_up(f.screen, inner);
  pop_down(f.screen, inner, true);
  EXPECT_TRUE(std::equal(with_outer.begin(), with_outer.end(), f.screen.cells().begin()));
  // An empty save area marks the window as closed; a second pop_down on it would be internal error
  // 3301.
  EXPECT_TRUE(inner.save_area.empty());
  pop_down(f.screen, outer, true);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), f.screen.cells().begin()));
}

}  // namespace
}  // namespace orq::gdn
