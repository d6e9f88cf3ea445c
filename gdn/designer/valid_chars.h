// Valid-character lists of fields: the reading of a list into items (ranges
// X..Y and single characters), the characters each field type can hold, the
// check of a list against its type with the message that explains a
// refusal, and the default list of each type.
#pragma once

#include <string>
#include <string_view>

#include "gdn/designer/template_model.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

enum class ListError {
  none,
  stray_dots = 1,   // two full stops that are not part of a range
  wrong_order = 2,  // a range whose first character comes after its last
};

// One item read from the front of a list: the codes from..to (equal for a
// single character) and what follows it, or a syntax error.
struct ListItem {
  ListError error = ListError::none;
  int from = 0;
  int to = 0;
  std::string_view rest;
};

// The first item of a non-empty text. Never looks past the text's end.
ListItem next_item(std::string_view text);

// Whether a field of the type can hold the character (code 0..255).
bool char_allowed(FieldType type, int code);

enum class ListVerdict { accepted, invalid_chars, stray_dots, wrong_order };

// Reads the whole list, items in order, and says whether the type accepts it.
ListVerdict list_verdict(std::string_view list, FieldType type);
// The same, showing the message box that explains a refusal; true when the
// list is acceptable.
bool list_check(Screen& screen, std::string_view list, FieldType type);

// The list a field gets whenever its type changes.
std::string default_list(FieldType type);

}  // namespace orq::gdn
