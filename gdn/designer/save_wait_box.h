// The box the designer shows while its save waits for another program that
// is changing ORQ.GET (another designer's save or an ORQBLEND merge). It is
// drawn below the "One moment, please..." notice and removed, with the
// screen beneath put back, as soon as the wait is over.
#pragma once

#include <string>
#include <vector>

#include "gdn/designer/template_save.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

inline constexpr int SAVE_WAIT_BOX_ROW = 10;

// The box's lines, as shown.
std::vector<std::string> save_wait_lines();

// Callbacks for save_template that pop the box up and down on `screen` and
// present the screen each time (the program shows nothing else while it
// waits).
SaveWaitNotice save_wait_box(Screen& screen);

}  // namespace orq::gdn
