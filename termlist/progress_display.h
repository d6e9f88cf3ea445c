// The percentage display that accompanies sorting and saving: a total, the
// steps done so far, and a screen place where the digits of done x 100 /
// total are shown. Where the digits end up is a ProgressScreen's business,
// so the counting and redraw rules can be checked without a terminal.
#pragma once

#include <cstdint>

namespace orq::termlist {

class ProgressScreen {
 public:
  virtual ~ProgressScreen() = default;
  // A display starts here: remember the place of the three blanks that the
  // caller prints next (the units digit goes into the third).
  virtual void mark() = 0;
  // Writes the digits of `percent` at the remembered place, units digit in
  // the third blank and further digits to its left; cells further left are
  // left as they are.
  virtual void show(uint32_t percent) = 0;
};

// A screen that shows nothing (no terminal).
class NoScreen : public ProgressScreen {
 public:
  void mark() override {}
  void show(uint32_t) override {}
};

class ProgressDisplay {
 public:
  explicit ProgressDisplay(ProgressScreen& screen) : screen_(screen) {}

  // Begins a display of `total` steps at the screen's current place.
  void start(uint16_t total);
  // Counts n more steps. A step of one redraws only when done reaches a
  // multiple of 8 or the total; any other step (0 included) redraws.
  void advance(uint16_t n);

  uint16_t total() const { return total_; }
  uint16_t done() const { return done_; }

 private:
  ProgressScreen& screen_;
  uint16_t total_ = 0;
  uint16_t done_ = 0;
};

}  // namespace orq::termlist
