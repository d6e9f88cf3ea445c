// Frame text editing and cursor movement in idle mode: an overwrite-mode
// editor over the 20 x 76 frame in which fields are walls. Every move keeps
// the selection and its highlight up to date.
#pragma once

#include <cstdint>

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Single cursor steps; false (nothing changed) when refused at the frame's
// edge. Left and right wrap between rows.
bool step_up(EditState& e);
bool step_down(EditState& e);
bool step_left(EditState& e);
bool step_right(EditState& e);

// After the cursor moved from (old_row, old_col): the selection is looked
// up and the highlight updated.
void follow_up(Designer& d, int old_row, int old_col);

// Handles the idle-mode keys of frame editing: arrows, Home, End, Ctrl Home,
// Ctrl End, Enter (no field selected), Backspace, Del and typed characters
// 32..239. False for any other key (nothing done).
bool frame_key(Designer& d, uint16_t key);

}  // namespace orq::gdn
