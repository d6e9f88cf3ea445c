// ScreenFixture: a Screen on a TestBackend with distinct colour roles, for
// the toolkit's tests.
#pragma once

#include <sstream>

#include "gdn/screen/colour_table.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/screen.h"
#include "gdn/screen/testing/test_backend.h"

namespace orq::gdn {

// A colour block whose roles all differ, so a wrong role shows.
inline ColourBlock distinct_colour_block() {
  ColourBlock b{};
  for (int i = 0; i < COLOUR_BLOCK_SIZE; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(0x10 + i);
  b[5] = 0x4E;   // message_text: yellow on red
  b[6] = 0x17;   // menu_text
  b[12] = 0x1E;  // hot_letter
  b[13] = 0x71;  // menu_selected
  b[22] = 1;
  b[23] = 0x0A;
  return b;
}

struct ScreenFixture {
  explicit ScreenFixture(int video_mode = 3) : backend(video_mode), screen(backend, out) {
    screen.colours = derive_colour_table(distinct_colour_block());
  }
  TestBackend backend;
  std::ostringstream out;
  Screen screen;
};

// Text of `count` cells of screen memory from (row, col).
inline std::string cells_text(const Screen& s, int row, int col, int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t.push_back(static_cast<char>(s.cell_at(row * SCREEN_COLS + col + i).ch));
  return t;
}

}  // namespace orq::gdn
