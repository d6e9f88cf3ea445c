// The mode table: for each editing mode of the design loop, what the title
// row and the status line show, which key labels go with it, how it handles
// a key and what it undoes when the design loop ends while it runs. The
// design loop, the mode texts and the status line look a mode up here and
// never switch on it, so a new mode is one new entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gdn/designer/designer.h"

namespace orq::gdn {

using StatusArgs = std::array<int, 4>;

struct ModeEntry {
  Mode mode;
  const char* title;  // title row text, code page 437
  int label_set;      // key labels of the mode
  // The status text from the mode's arguments, before padding.
  std::string (*status)(const Designer& d, const StatusArgs& args);
  // The status arguments, taken from the editing state when the mode's
  // texts are set and again after each of its keys; null when the mode's
  // status text does not change with its keys.
  StatusArgs (*status_args)(const Designer& d);
  // One key in the mode; returns the next mode.
  Mode (*key)(Designer& d, uint16_t key);
  // What is undone when the design loop ends while the mode runs; null when
  // there is nothing to undo.
  void (*leave)(Designer& d);
};

// The entry of an editing mode; null for the results that end the design
// loop (save, release, purge) and for any other value.
const ModeEntry* find_mode(Mode mode);
// The entry of `mode`; a mode without one is internal error `error`.
const ModeEntry& mode_entry(Screen& screen, Mode mode, int error);
// The key labels of the mode's set; a mode without an entry is internal
// error 3415, as an unknown label set is.
void draw_mode_labels(Designer& d, Mode mode);

}  // namespace orq::gdn
