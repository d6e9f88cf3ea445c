// The check run when a field's parameters are saved: a field with
// keywording directly beside another field (same rows, the cell immediately
// left or right) can cause problems when the template is used for text
// entry, so the user is warned; the warning does not stop the Save.
#pragma once

#include "gdn/designer/designer.h"
#include "gdn/designer/template_model.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

// What the cells immediately left and right of the field in `slot` show,
// row by row from the top, stopping at the first row that shows something:
// 1 a neighbour field with keywording while this one has none, 2 this field
// keyworded beside a field without, 3 both keyworded, 0 nothing.
int keyworded_neighbour(Screen& screen, const Template& tmpl, int slot);
// Shows the warning that belongs to keyworded_neighbour, if any; returns it.
int adjacency_warning(Designer& d, int slot);

}  // namespace orq::gdn
