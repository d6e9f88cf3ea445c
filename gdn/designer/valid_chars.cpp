// Valid-character lists: reading, allowed sets, check and defaults.
#include "gdn/designer/valid_chars.h"

#include <string>
#include <vector>

#include "gdn/screen/messages.h"

namespace orq::gdn {
namespace {

// Only error is set here, so a caller must test it before using from, to or rest, as list_verdict
// does.
ListItem syntax_error(ListError error) {
  ListItem item;
  item.error = error;
  return item;
}

// The cast keeps bytes above 127 from turning negative where char is signed, so codes run from 0
// to 255 and ranges compare in that order.
int code_at(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

bool is_digit(int code) { return code >= '0' && code <= '9'; }

bool numeric_char(int code) {
  return is_digit(code) || code == '.' || code == '+' || code == '-' || code == ',' || code == '(' || code == ')';
}

bool date_char(int code) { return is_digit(code) || code == '/' || code == '-'; }

// Every code of the item in the type's set; the loop variable is wide enough
// for a range that ends at 255.
bool item_allowed(const ListItem& item, FieldType type) {
  for (int code = item.from; code <= item.to; ++code) {
    if (!char_allowed(type, code)) return false;
  }
  return true;
}

// Types whose fields can hold every character, so an empty list says nothing.
bool allows_everything(FieldType type) { return type == FieldType::character || type == FieldType::name_last_first; }

std::vector<std::string> message_of(ListVerdict verdict) {
  switch (verdict) {
    case ListVerdict::stray_dots:
      return {"     The valid character string must contain either",
              "  ranges of characters in the form A..Z, or individual",
              " characters.  The current string is incorrectly formed,",
              "since it contains two dots that are not part of a range."};
    case ListVerdict::wrong_order:
      return {"One of the ranges of characters in the valid character",
              "string is in the wrong order.  Check that the first of",
              "   the pair comes alphabetically before the second."};
    case ListVerdict::invalid_chars:
      return {"The valid characters string contains invalid characters",
              "             for the selected field type."};
    // list_check returns before asking for this verdict's text.
    case ListVerdict::accepted:
      break;
  }
  return {};
}

}  // namespace

// Takes one item off the front of s: a four-character range or a single character. "0..9." gives
// 48..57 with rest ".", then 46..46 with nothing left. rest is a view into s, so the text must
// outlive the item.
ListItem next_item(std::string_view s) {
  ListItem item;
  if (s.empty()) {  // holds no code
    item.to = -1;
    return item;
  }
  // Tested before the leading-dots case so that a dot can itself start a range: "...A" is 46..65,
  // not stray dots.
  if (s.size() >= 3 && s[1] == '.' && s[2] == '.') {
    if (s.size() < 4) return syntax_error(ListError::stray_dots);
    // Equal ends pass, so "A..A" is the single code 65.
    if (code_at(s, 0) > code_at(s, 3)) return syntax_error(ListError::wrong_order);
    item.from = code_at(s, 0);
    item.to = code_at(s, 3);
    item.rest = s.substr(4);
    return item;
  }
  // Catches "..A"; a dot not followed by another, as in ".5", goes on as a single character.
  if (s.size() >= 2 && s[0] == '.' && s[1] == '.') return syntax_error(ListError::stray_dots);
  item.from = item.to = code_at(s, 0);
  item.rest = s.substr(1);
  return item;
}

bool char_allowed(FieldType type, int code) {
  if (code < 0 || code > 255) return false;
  switch (type) {
    case FieldType::character:
    case FieldType::name_last_first:
      return true;
    case FieldType::numeric:
      return numeric_char(code);
    case FieldType::date:
      return date_char(code);
    case FieldType::name_first_last:
      // Codes 128 to 255 pass too; only control codes and the comma are refused.
      return code >= 32 && code != ',';
  }
  return false;
}

// The first bad item decides the verdict: for a numeric field "A9..0" is invalid_chars, because A
// is refused before the reversed range is read.
ListVerdict list_verdict(std::string_view list, FieldType type) {
  if (list.empty()) return allows_everything(type) ? ListVerdict::accepted : ListVerdict::invalid_chars;
  std::string_view rest = list;
  while (!rest.empty()) {
    const ListItem item = next_item(rest);
    if (item.error == ListError::stray_dots) return ListVerdict::stray_dots;
    if (item.error == ListError::wrong_order) return ListVerdict::wrong_order;
    // Both ends being allowed is not enough: "+..9" fails for a numeric field because the range
    // takes in the slash, code 47.
    if (!item_allowed(item, type)) return ListVerdict::invalid_chars;
    rest = item.rest;
  }
  return ListVerdict::accepted;
}

bool list_check(Screen& screen, std::string_view list, FieldType type) {
  const ListVerdict verdict = list_verdict(list, type);
  if (verdict == ListVerdict::accepted) return true;
  PopupWindow box = message_window(screen, message_of(verdict));
  message_box(screen, box);
  return false;
}

// Each list passes list_verdict for its own type; the empty one does so only because a character
// field accepts everything.
std::string default_list(FieldType type) {
  switch (type) {
    case FieldType::character:
      return "";
    case FieldType::numeric:
      return "0..9.";
    case FieldType::date:
      return "0..9/";
    case FieldType::name_last_first:
      return "A..Za..z .,'-";
    case FieldType::name_first_last:
      // No comma here, since char_allowed refuses it for this type.
      return "A..Za..z .'-";
  }
  return "";
}

}  // namespace orq::gdn
