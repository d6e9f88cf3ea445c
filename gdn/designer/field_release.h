// Taking fields out of the template: releasing one slot (texts, screen
// cells, map cells, in-use mark) and deleting the selected field, after
// which the later slots move down by one so that the slots in use stay
// contiguous.
#pragma once

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Only acts on a slot in use. The selection must be a slot number (below 60),
// else internal error 3414.
void release_field(Designer& d, int slot);
// The selection must be a slot in use, else internal error 3404. The
// selection becomes CELL_EMPTY.
void delete_selected_field(Designer& d);

}  // namespace orq::gdn
