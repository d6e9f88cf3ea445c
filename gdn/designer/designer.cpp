// A design session starts with the real field parameters dialog behind the
// field modes' dialog seam.
#include "gdn/designer/designer.h"

#include "gdn/designer/field_params.h"

namespace orq::gdn {

Designer::Designer(Screen& s) : screen(s), dialog(field_parameters_seam()) {}

}  // namespace orq::gdn
