// The field sequencing dialog (Shift Tab in idle mode): the names of the
// fields in their order in a list window; the user moves the highlight,
// grabs an entry and carries it to another place, then saves the new order
// (F2) or cancels (Esc, with the cancel warning when the order changed).
// Saving renumbers the slots and the cell map; nothing moves on the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "gdn/designer/designer.h"

namespace orq::gdn {

inline constexpr int SEQUENCE_WINDOW_ROW = 7;
inline constexpr int SEQUENCE_WINDOW_COL = 32;
inline constexpr int SEQUENCE_LIST_ROW = 11;  // screen row of the list window's line 0
inline constexpr int SEQUENCE_LIST_LINES = 10;
inline constexpr int SEQUENCE_MARK_COL = 34;  // the grab mark
inline constexpr int SEQUENCE_NAME_COL = 35;
inline constexpr int SEQUENCE_ARROW_COL = 33;  // the scroll arrows
inline constexpr int SEQUENCE_NAME_WIDTH = 37;

// The dialog's state while it is open.
struct SequenceList {
  std::vector<uint8_t> order;  // slot numbers in their new order
  int current = 0;             // index into order of the highlighted entry
  int line = 0;                // list window line of the current entry, 0..9
  bool grabbed = false;

  int count() const { return static_cast<int>(order.size()); }
  int first_shown() const { return current - line; }
};

// The dialog itself; with no field in use only a message box says so.
void field_sequencing(Designer& d);

// Shift Tab in idle mode: the key labels of sequencing, the dialog, then
// the status line and the idle key labels again.
void sequence_fields(Designer& d);

}  // namespace orq::gdn
