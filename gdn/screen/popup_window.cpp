// The pop-up window layer: sizing, saving, drawing and restoring boxes.
#include "gdn/screen/popup_window.h"

#include <algorithm>

#include "gdn/screen/internal_error.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Draws boxes over the screen and puts back what they covered. pop_up computes the size from the
// contents, checks that it fits, saves the cells below, then draws the frame, the title and the
// lines; pop_down copies the saved cells back and empties the save area. A window therefore needs
// its row and column before pop_up, has a valid width and height only after it, and must keep its
// position and size until pop_down. The other functions draw single parts, and the menu engine
// uses them to redraw lines without rebuilding the window.
struct FrameChars {
  uint8_t top_left, top, top_right, side, bottom_left, bottom, bottom_right;
};

// Any style other than 0 and 2 gets the solid frame.
FrameChars frame_chars(uint8_t style) {
  if (style == 0) return {201, 205, 187, 186, 200, 205, 188};
  if (style == 2) return {213, 205, 184, 179, 212, 205, 190};
  return {219, 223, 219, 219, 219, 220, 219};
}

// Frame characters of style 0 stand out from the window's attribute.
uint8_t frame_char_attribute(uint8_t style, uint8_t attr) {
  return style == 0 ? frame_attribute(attr) : attr;
}

void put_cells(Screen& screen, int row, int col, std::string_view text, uint8_t attr) {
  std::vector<Cell> cells;
  cells.reserve(text.size());
  for (char ch : text) cells.push_back(Cell{static_cast<uint8_t>(ch), attr});
  copy_to_screen(screen, row, col, cells);
}

void put_one(Screen& screen, int row, int col, uint8_t ch, uint8_t attr) {
  const Cell cell{ch, attr};
  copy_to_screen(screen, row, col, std::span<const Cell>(&cell, 1));
}

// Replaces the frame's side characters at both ends of the row, so it must be drawn after
// draw_frame.
void draw_separator(Screen& screen, const PopupWindow& w, int row, uint8_t attr) {
  put_cells(screen, row, w.col + 1, std::string(static_cast<size_t>(std::max(w.width - 2, 0)), '\xC4'), attr);
  const uint8_t edge = frame_char_attribute(w.frame_style, attr);
  put_one(screen, row, w.col, 199, edge);
  put_one(screen, row, w.col + w.width - 1, 182, edge);
}

// The title counts too, so a title longer than all the lines widens the window.
int longest_line(const PopupWindow& w) {
  size_t longest = w.title.size();
  for (const std::string& line : w.lines) longest = std::max(longest, line.size());
  return static_cast<int>(longest);
}

}  // namespace

// Normally flips the intensity bit, so 0x07 becomes 0x0F and 0x1F becomes 0x17. On background 7
// with an odd foreground, all four foreground bits are set instead: 0x71 becomes 0x7F, while 0x70
// becomes 0x78.
uint8_t frame_attribute(uint8_t a) {
  const int background = (a & 0x70) >> 4;
  if (background == 7 && (a & 0x01) != 0) return static_cast<uint8_t>(a | 0x0F);
  return static_cast<uint8_t>(a ^ 0x08);
}

bool line_enabled(uint16_t mask, int line) { return line >= 16 || ((mask >> line) & 1) != 0; }

int line_row(const PopupWindow& w, int line) {
  int before = 0;
  for (char digit : w.separators) {
    if (digit - '0' < line) ++before;
  }
  return w.row + 1 + line + before;
}

void screen_put(Screen& screen, int row, int col, std::string_view text, bool bracketed, uint8_t attr) {
  if (!bracketed) {
    put_cells(screen, row, col, text, attr);
    return;
  }
  // The brackets move the text one column to the right and make it two cells longer; pop_up allows
  // for those two cells when the window has a mask.
  std::string framed = "[";
  framed.append(text);
  framed.push_back(']');
  put_cells(screen, row, col, framed, attr);
}

void draw_frame(Screen& screen, int row, int col, int width, int height, uint8_t attr, uint8_t style) {
  // Smaller boxes have no room for two corners, and the inner width would be negative before its
  // conversion to an unsigned size.
  if (width < 2 || height < 2) return;
  const FrameChars f = frame_chars(style);
  const uint8_t edge = frame_char_attribute(style, attr);
  const size_t inner = static_cast<size_t>(width - 2);
  put_one(screen, row, col, f.top_left, edge);
  put_cells(screen, row, col + 1, std::string(inner, static_cast<char>(f.top)), edge);
  put_one(screen, row, col + width - 1, f.top_right, edge);
  for (int r = row + 1; r < row + height - 1; ++r) {
    put_one(screen, r, col, f.side, edge);
    // The interior takes the window's own attribute, not that of the edge, and is blanked so that
    // the old screen does not show through.
    screen_put(screen, r, col + 1, std::string(inner, ' '), false, attr);
    put_one(screen, r, col + width - 1, f.side, edge);
  }
  const int bottom = row + height - 1;
  put_one(screen, bottom, col, f.bottom_left, edge);
  put_cells(screen, bottom, col + 1, std::string(inner, static_cast<char>(f.bottom)), edge);
  put_one(screen, bottom, col + width - 1, f.bottom_right, edge);
}

void draw_hot_letter(Screen& screen, int row, int col, char letter, std::string_view text, uint8_t attr) {
  // An exclamation mark stands for a line without a hot letter.
  if (letter == '!') return;
  // The search respects case and takes the first match, so in "purGe template" the G is at index
  // 3. A letter that is not in the text draws nothing.
  const size_t k = text.find(letter);
  if (k == std::string_view::npos) return;
  put_one(screen, row, col + static_cast<int>(k), static_cast<uint8_t>(letter), attr);
}

void draw_hot_letters(Screen& screen, const PopupWindow& w, uint8_t attr, uint16_t mask) {
  const int count = std::min<int>(w.item_count, static_cast<int>(w.hot_letters.size()));
  for (int i = 0; i < count && i < static_cast<int>(w.lines.size()); ++i) {
    // Disabled lines stand in brackets, one column further right, so a letter drawn here would
    // land on the wrong cell.
    if (!line_enabled(mask, i)) continue;
    draw_hot_letter(screen, line_row(w, i), w.col + 2, w.hot_letters[static_cast<size_t>(i)],
                    w.lines[static_cast<size_t>(i)], attr);
  }
}

void draw_value(Screen& screen, int line, const std::function<std::string(int)>& value_of, int row, int col,
                int value_width, uint8_t attr) {
  const size_t vw = static_cast<size_t>(std::max(value_width, 0));
  // The whole field is blanked first, or a shorter value would leave the end of the old one
  // standing.
  screen_put(screen, row, col, std::string(vw, ' '), false, attr);
  std::string value = value_of(line);
  if (value.size() > vw) {
    // With a width of 8, a longer value keeps 4 characters and gets three dots: 7 cells, the last
    // one staying blank.
    value.resize(vw >= 4 ? vw - 4 : 0);
    value.append("...");
  }
  screen_put(screen, row, col, value, false, attr);
}

void draw_lines(Screen& screen, const PopupWindow& w) {
  const uint16_t mask = w.enabled_mask ? w.enabled_mask() : 0xFFFF;
  const uint8_t attr = attribute_of(w.attr_normal);
  // The value field ends two columns before the right border: at column 4 and width 25, a field of
  // 8 covers columns 18 to 25.
  const int value_col = w.col + w.width - w.value_width - 3;
  int row = w.row + 1;
  size_t separator = 0;
  for (int i = 0; i < static_cast<int>(w.lines.size()); ++i) {
    const bool bracketed = i < 16 && ((mask >> i) & 1) == 0;
    screen_put(screen, row, w.col + 2, w.lines[static_cast<size_t>(i)], bracketed, attr);
    if (w.value_of) draw_value(screen, i, w.value_of, row, value_col, w.value_width, attr);
    ++row;
    // Only the next separator is compared, so the digits must be in ascending order without
    // repeats; one out of order would hold up all those after it.
    if (separator < w.separators.size() && w.separators[separator] - '0' == i) {
      draw_separator(screen, w, row, attr);
      ++row;
      ++separator;
    }
  }
  // Last, because drawing the lines would cover the letters.
  if (!w.hot_letters.empty()) draw_hot_letters(screen, w, attribute_of(w.attr_hot), mask);
}

void pop_up(Screen& screen, PopupWindow& w) {
  int w0 = longest_line(w);
  // Six more columns than the value itself, which keep the value field apart from the line texts.
  if (w.value_width != 0) w0 += w.value_width + 6;
  if (w.enabled_mask) w0 += 2;
  // A border and a blank column on each side: a longest line of 20 gives a width of 24, or 26 with
  // a mask.
  w.width = w0 + 4;
  w.height = static_cast<int>(w.lines.size() + w.separators.size()) + 2;
  if (w.row < 0 || w.col < 0 || w.row + w.height > SCREEN_ROWS || w.col + w.width > SCREEN_COLS) {
    screen.end_program_with_message("pop_up: Window will not fit on screen\n", 0);
  }
  // Must come before any drawing, or the window would save its own cells.
  win_save(screen, w.row, w.col, w.width, w.height, &w.save_area);
  draw_frame(screen, w.row, w.col, w.width, w.height, attribute_of(w.attr_normal), w.frame_style);
  // The title is written over the top border, so it follows draw_frame.
  if (!w.title.empty()) screen_put(screen, w.row, w.col + 1, w.title, false, attribute_of(w.attr_normal));
  draw_lines(screen, w);
}

void win_save(Screen& screen, int row, int col, int width, int height, std::vector<Cell>* destination) {
  if (destination == nullptr) screen.end_program_with_message("win_save: Invalid save area\n", 0);
  // One block of cells, row after row: the cell at row k and column c of the window is at k *
  // width + c, the layout pop_down reads back.
  destination->assign(static_cast<size_t>(std::max(width, 0) * std::max(height, 0)), Cell{});
  for (int k = 0; k < height; ++k) {
    copy_from_screen(screen, row + k, col,
                     std::span<Cell>(destination->data() + static_cast<size_t>(k * width), static_cast<size_t>(width)));
  }
}

void pop_down(Screen& screen, PopupWindow& w, bool restore) {
  // An empty save area means that the window is not up, or was already taken down. This ends in
  // the internal error for releasing a null block, even when nothing is to be restored.
  if (w.save_area.empty()) internal_error(screen, ERROR_MEM_FREE);
  if (restore) {
    for (int k = 0; k < w.height; ++k) {
      copy_to_screen(screen, w.row + k, w.col,
                     std::span<const Cell>(w.save_area.data() + static_cast<size_t>(k * w.width),
                                           static_cast<size_t>(w.width)));
    }
  }
  // Swapping with an empty vector gives up the storage as well and leaves the area empty, which is
  // how a second pop_down is noticed.
  std::vector<Cell>().swap(w.save_area);
}

}  // namespace orq::gdn
