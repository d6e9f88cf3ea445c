// Console: what it prints and where it says the next character lands.
#include "termlist/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orq::termlist {
namespace {

// Each case goes as one string to a fresh Console over a string stream, and the stream's bytes,
// the line count and the column are checked.
struct PlaceCase {
  std::string text;
  uint32_t lines;
  uint32_t column;
};

TEST(Console, TracksLinesAndColumns) {
  // Eight characters before a tab already stand on a stop, so the tab goes on to 16 and x makes
  // 17.
  const PlaceCase cases[] = {
      {"", 0, 0},
      {"abc", 0, 3},
      {"\tab", 0, 10},
      {"1234567\tx", 0, 9},
      {"12345678\tx", 0, 17},
      {"one\ntwo", 1, 3},
      {"a\n\n", 2, 0},
      {"Error:\t\a\aX", 0, 9},
      {"abc\rd", 0, 1},
      {"\xC3\xA9t\xC3\xA9", 0, 3},
  };
  for (const PlaceCase& c : cases) {
    std::ostringstream out;
    Console console(out);
    console.print(c.text);
    EXPECT_EQ(out.str(), c.text);
    EXPECT_EQ(console.lines(), c.lines) << c.text;
    EXPECT_EQ(console.column(), c.column) << c.text;
  }
}

}  // namespace
}  // namespace orq::termlist
