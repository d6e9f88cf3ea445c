// The parameter dialog run: the wrapper around the field parameters dialog
// that creation, resizing and Enter on a field use. It backs the selected
// field up, runs the dialog until it is left with a name no other field
// has, asks before changes are thrown away, and then either commits the
// field (marks its slot in use) or puts the backup back. Also the dialog's
// placement on the screen, and Enter on a field.
#pragma once

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Dialog row 10 for a field whose top row is 12 or less, else 2; dialog
// column 17 for a left column of 20 or less, else 1.
void place_dialog(EditState& e, int top, int left);

// Runs the dialog for the field in the selection; returns true when it was
// cancelled, the record then as it was before. Left with Save, a name that
// another field in use has is refused with a message box and the dialog
// runs again; left with Cancel or Esc after a change, the cancel warning
// asks first and N runs the dialog again. A committed field without a name
// is internal error 3412.
bool parameter_dialog_run(Designer& d);

// Enter on the selected field in idle mode: the dialog, placed for the
// field and given its size, then the status line and idle key labels
// redrawn.
void edit_field_parameters(Designer& d);

}  // namespace orq::gdn
