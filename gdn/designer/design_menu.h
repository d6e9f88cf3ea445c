// The design menu of F10: Save, Release, purGe (after its question on row 0)
// and Quit, drawn under the "Template design" row.
#pragma once

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Returns the chosen mode (save, release, purge) or `mode` unchanged.
Mode design_menu(Designer& d, Mode mode);

}  // namespace orq::gdn
