// Resizing mode: the selected field's corner nearest to the cursor is moved
// as a rubber band; Enter with a new size runs the parameter dialog, and a
// cancelled dialog leaves the template exactly as it was before the Enter.
// A type the new size does not allow (the type list's mask for that size)
// becomes Character.
#pragma once

#include <cstdint>

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Whether a field of this size may have this type: whether the type list
// offers it (type_mask).
bool type_fits_size(FieldType type, int height, int width);

// Ctrl ]: the selected field is shown as a band and the cursor goes to its
// nearest corner (resizing); without a selected field the refuse signal
// (idle).
Mode start_resize(Designer& d);
// One key of resizing mode.
Mode resizing_key(Designer& d, uint16_t key);
// Esc, and the end of the design loop during a resize: the band's cells
// shown as the map has them, the field at its committed size, the cursor
// where it was when the resize started.
void cancel_resize(Designer& d);

}  // namespace orq::gdn
