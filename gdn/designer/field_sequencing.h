// The field sequencing dialog (Shift Tab in idle mode): the names of the
// fields in their order in a list window; the user moves the highlight,
// grabs an entry and carries it to another place, then saves the new order
// (F2) or cancels (Esc, with the cancel warning when the order changed).
// Saving renumbers the slots and the cell map; nothing moves on the frame.
#pragma once

#include "gdn/designer/designer.h"

namespace orq::gdn {

// The dialog itself; with no field in use only a message box says so.
void field_sequencing(Designer& d);

// Shift Tab in idle mode: the key labels of sequencing, the dialog, then
// the status line and the idle key labels again.
void sequence_fields(Designer& d);

}  // namespace orq::gdn
