// The design run: the design screen drawn once, the design loop that routes
// every key to the mode that handles it, the mode texts, the idle key
// table, and the cancel warning when a changed template is released or
// purged.
#pragma once

#include <cstdint>
#include <string>

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Title row text, status format and status arguments of a mode (its entry
// in the mode table); a mode without an entry is internal error 3403.
void set_mode_texts(Designer& d, Mode mode);
std::string idle_title_text();

// One key in idle mode; returns the new mode.
Mode idle_key(Designer& d, uint16_t key);
// Runs until save, release or purge; returns that mode.
Mode design_loop(Designer& d);
// Draws the design screen and runs the loop; 0 save, 1 release, 2 purge.
int design_run(Designer& d);

}  // namespace orq::gdn
