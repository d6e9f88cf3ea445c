// The two entry boxes of the field parameters dialog: "Enter Field Name"
// (trimmed, non-empty and unique among the fields in use) and "Enter Valid
// Characters" (checked against the field's type), each placed 4 rows below
// and 3 columns right of the parameter menu's corner.
#pragma once

#include <string_view>

#include "gdn/designer/designer.h"
#include "gdn/designer/template_model.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

inline constexpr int ENTRY_WIDTH = 30;  // most characters either entry takes

// Whether a field in use other than the one in `slot` has exactly this name
// (case counts).
bool name_in_use_elsewhere(const Template& tmpl, int slot, std::string_view name);

// The message boxes about names: "already in use" (also the dialog run's,
// when a dialog closes with a duplicate name) and "non-empty name".
void show_name_in_use(Screen& screen);
void show_name_required(Screen& screen);

// Asks for the field's name until Esc (name unchanged) or an accepted name
// that is neither empty after trimming nor another field's, which replaces
// the old one. After a refusal the entry starts again from the present name.
void name_entry(Designer& d, int slot, int menu_row, int menu_col);

// Asks for the field's valid-character list until Esc (list unchanged) or a
// list that the field's type accepts, which replaces the old one as typed.
// After a refusal the entry starts again from the refused text.
void valid_chars_entry(Designer& d, int slot, int menu_row, int menu_col);

}  // namespace orq::gdn
