// Creating mode: a new field is stretched as a rubber band from the cursor
// cell, then Enter places it and runs the parameter dialog, which must be
// accepted before the field becomes part of the template; Esc throws the
// attempt away and shows the frame as it was.
#pragma once

#include <cstdint>

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Ctrl [ on a cell that is not a field: the lowest free slot becomes the
// selection and a one-cell band starts at the cursor (creating). With every
// slot in use a message box says so (idle).
Mode start_creation(Designer& d);
// One key of creating mode.
Mode creating_key(Designer& d, uint16_t key);
// Esc, and the end of the design loop during a creation: the band's cells
// shown as the map has them, the slot left free, no field selected.
void cancel_creation(Designer& d);

}  // namespace orq::gdn
