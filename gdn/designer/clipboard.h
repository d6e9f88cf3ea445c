// The clipboard keys of idle mode: Ctrl C copies the selected field into the
// clipboard, Ctrl D cuts it (copies, then deletes it from the template), and
// Ctrl A pastes the clipboard's field with its upper left corner at the
// cursor. A pasted field is a new field at the end of the sequence and must
// pass the parameter dialog, with a name no other field has, before it
// becomes part of the template.
#pragma once

#include "gdn/designer/designer.h"

namespace orq::gdn {

// Without a selected field both only sound the alert signal.
void copy_field(Designer& d);
void cut_field(Designer& d);

// Refused with a message box, leaving the template as it was: an empty
// clipboard, a field that would reach beyond the frame, one that would
// overlap a field, no free slot. Text cells do not block a paste; the
// field's text is gone once it is committed, and shown again when the
// dialog is cancelled.
void paste_field(Designer& d);

}  // namespace orq::gdn
