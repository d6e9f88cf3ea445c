// The rubber band: the rectangle between the anchor and the cursor, corners
// included, that creating and resizing stretch over the frame. Single steps
// grow or shrink it by one row or column; a step into a field other than the
// selected one is refused with the refuse signal, a step past the frame's
// edge silently. The key table shared by the two modes is here too.
#pragma once

#include <cstdint>

#include "gdn/designer/designer.h"

namespace orq::gdn {

struct FrameRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const FrameRect&) const = default;
};

// The band normalised: smaller row and column of anchor and cursor at the top
// left, larger at the bottom right.
FrameRect band_rect(const EditState& e);
FrameRect field_rect(const FieldRecord& record);
void set_field_rect(FieldRecord& record, const FrameRect& rect);
// Height and width from anchor and cursor.
void band_size(EditState& e);

// Up (delta -1) or Down (+1): the cursor and the band's moving edge go one
// row; false when refused.
bool band_vertical_step(Designer& d, int delta);
// Left (-1) or Right (+1), likewise by one column.
bool band_horizontal_step(Designer& d, int delta);

// Every cell of the rectangle redrawn in frame_text: its character where the
// map holds text, a blank elsewhere.
void erase_rect(Designer& d, const FrameRect& rect);
// Every cell of the rectangle as a middle dot in frame_reverse.
void draw_band(Designer& d, const FrameRect& rect);

// What a mode that stretches the band does on Enter and on Esc.
struct BandMode {
  Mode mode;                    // the mode itself (creating, resizing)
  Mode (*finish)(Designer& d);  // Enter: the next mode
  void (*cancel)(Designer& d);  // Esc, before the mode becomes idle
};

// The key table of creating and resizing: arrows step; Home, End, Ctrl Home
// and Ctrl End step until a step is refused or the frame's edge is reached;
// Enter finishes, Esc cancels, F2 saves, F3 releases; other keys do nothing.
// Height and width are recomputed after every key that stays in the mode.
Mode band_mode_key(Designer& d, uint16_t key, const BandMode& band);

}  // namespace orq::gdn
