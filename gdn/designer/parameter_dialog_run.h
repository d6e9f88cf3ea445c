// The parameter dialog run: the wrapper around the field parameters dialog
// that creation, resizing and Enter on a field use. It backs the selected
// field up, runs the dialog, and either commits the field (marks its slot in
// use) or puts the backup back. Also the dialog's placement on the screen.
#pragma once

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Dialog row 10 for a field whose top row is 12 or less, else 2; dialog
// column 17 for a left column of 20 or less, else 1.
void place_dialog(EditState& e, int top, int left);

// Whether a dialog is there to run.
bool dialog_available(const Designer& d);

// Runs the dialog for the field in the selection; returns true when it was
// cancelled, the record then as it was before. A committed field without a
// name is internal error 3412.
bool parameter_dialog_run(Designer& d, bool new_field);

}  // namespace orq::gdn
