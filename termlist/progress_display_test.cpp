// Percentage display: when it redraws and what it shows.
#include "termlist/progress_display.h"

#include <gtest/gtest.h>

#include <vector>

namespace orq::termlist {
namespace {

// Checks ProgressDisplay through a screen that records percentages instead of drawing them, so a
// test can compare the exact sequence of redraws. The table test feeds step sizes after one start;
// the second test starts the same display twice.
class RecordingScreen : public ProgressScreen {
 public:
  void mark() override { ++marks; }
  void show(uint32_t percent) override { shown.push_back(percent); }
  int marks = 0;
  std::vector<uint32_t> shown;
};

struct DisplayCase {
  const char* name;
  uint16_t total;
  std::vector<uint16_t> steps;
  std::vector<uint32_t> shown;
};

TEST(ProgressDisplay, RedrawsAsTheRulesSay) {
  // With a total of 20, single steps redraw at 8, 16 and 20, which gives 40, 80 and 100. In the
  // 32-bit case 24000 x 100 is 2400000, far beyond 16 bits.
  const DisplayCase cases[] = {
      {"three single steps show only the end", 3, {1, 1, 1}, {100}},
      {"single steps redraw at multiples of 8 and the total",
       20,
       std::vector<uint16_t>(20, 1),
       {40, 80, 100}},
      {"a step of 0 redraws", 10, {0}, {0}},
      {"larger steps always redraw", 33, {11, 11, 11}, {33, 66, 100}},
      {"mixed steps", 12, {1, 11}, {100}},
      {"the product is taken in 32 bits", 30000, {24000, 5999, 1}, {80, 99, 100}},
      {"one step of one reaches the total", 1, {1}, {100}},
  };
  for (const DisplayCase& c : cases) {
    RecordingScreen screen;
    ProgressDisplay display(screen);
    display.start(c.total);
    for (uint16_t n : c.steps) display.advance(n);
    EXPECT_EQ(screen.marks, 1) << c.name;
    EXPECT_EQ(screen.shown, c.shown) << c.name;
  }
}

TEST(ProgressDisplay, StartingAgainResetsTheCount) {
  RecordingScreen screen;
  ProgressDisplay display(screen);
  display.start(4);
  display.advance(4);
  display.start(8);
  for (int i = 0; i < 8; ++i) display.advance(1);
  EXPECT_EQ(screen.marks, 2);
  // The first 100 is the step of 4 out of 4, the second the eighth single step; the seven before
  // it draw nothing.
  EXPECT_EQ(screen.shown, (std::vector<uint32_t>{100, 100}));
  EXPECT_EQ(display.done(), 8);
}

}  // namespace
}  // namespace orq::termlist
