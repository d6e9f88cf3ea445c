// The choice lists of the field parameters dialog (type, prompt, required,
// alignment, keywording), the masks that offer only the types and
// alignments a field's size allows, and the texts that show each value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gdn/designer/template_model.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

enum class ChoiceList { type, prompt, required, alignment, keywording };

// Lines of the type list a field of this size may take: Character always;
// on one row also Number, Name (first last) from width 3, Name (last,
// first) from 4, Date from 8.
uint16_t type_mask(int height, int width);
// Lines of the alignment list: None, Left and Right always; Word wrap for a
// Character field of more than one row; Decimal 1, 2, 3 for a Numeric field
// of at least 2, 3, 4 columns.
uint16_t alignment_mask(FieldType type, int height, int width);

// The list's window, opened relative to the parameter menu's corner
// (menu_row, menu_col); `mask` (type and alignment lists) disables lines.
PopupWindow choice_window(Screen& screen, ChoiceList list, int menu_row, int menu_col,
                          std::optional<uint16_t> mask = std::nullopt);
// Runs the list; the chosen line, or nothing after Esc.
std::optional<int> run_choice(Screen& screen, ChoiceList list, int menu_row, int menu_col,
                              std::optional<uint16_t> mask = std::nullopt);

// Value texts of the parameter menu.
std::string type_text(FieldType type);
std::string alignment_text(Alignment alignment);
std::string keywording_text(Keywording keywording);
std::string yes_no_text(uint8_t flag);  // "Yes" for any nonzero value

}  // namespace orq::gdn
