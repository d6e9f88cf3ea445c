// Tests of valid-character lists: reading items, the verdict for every type,
// the three messages and the default lists.
#include "gdn/designer/valid_chars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdn/screen/screen_fixture.h"

namespace orq::gdn {
namespace {

using T = FieldType;
using V = ListVerdict;

TEST(ValidChars, NextItemReadsRangesSingleCharactersAndSyntaxErrors) {
  struct Case {
    std::string text;
    ListError error;
    int from, to;
    std::string rest;
  };
  const Case cases[] = {
      {"A..Z", ListError::none, 'A', 'Z', ""},
      {"A..Zb", ListError::none, 'A', 'Z', "b"},
      {"...9", ListError::none, '.', '9', ""},  // three full stops and 9: the range from the full stop
      {"a.b", ListError::none, 'a', 'a', ".b"},
      {".b", ListError::none, '.', '.', "b"},  // a full stop alone is itself
      {".", ListError::none, '.', '.', ""},
      {"A.", ListError::none, 'A', 'A', "."},
      {"a..\x82x", ListError::none, 'a', 130, "x"},  // codes are unsigned
      {"\xFF", ListError::none, 255, 255, ""},
      {"A..", ListError::stray_dots, 0, 0, ""},
      {"..A", ListError::stray_dots, 0, 0, ""},
      {"...", ListError::stray_dots, 0, 0, ""},
      {"..", ListError::stray_dots, 0, 0, ""},
      {"9..0", ListError::wrong_order, 0, 0, ""},
      {"\x82..a", ListError::wrong_order, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const ListItem item = next_item(c.text);
    EXPECT_EQ(item.error, c.error) << c.text;
    if (c.error != ListError::none) continue;
    EXPECT_EQ(item.from, c.from) << c.text;
    EXPECT_EQ(item.to, c.to) << c.text;
    EXPECT_EQ(std::string(item.rest), c.rest) << c.text;
  }
}

TEST(ValidChars, NothingIsReadPastTheEndOfTheText) {
  // Views that stop short of what follows them in memory.
  const std::string buffer = "A..Z9..0";
  const ListItem item = next_item(std::string_view(buffer).substr(0, 2));  // "A."
  EXPECT_EQ(item.error, ListError::none);
  EXPECT_EQ(item.to, 'A');
  EXPECT_EQ(std::string(item.rest), ".");
  EXPECT_EQ(list_verdict(std::string_view(buffer).substr(4, 3), T::character), V::stray_dots);  // "9.."
  EXPECT_EQ(list_verdict(std::string_view(buffer).substr(0, 3), T::character), V::stray_dots);  // "A.."
}

TEST(ValidChars, VerdictForEveryType) {
  struct Case {
    std::string list;
    T type;
    V verdict;
  };
  const Case cases[] = {
      // Every default list is accepted for its own type.
      {"0..9.", T::numeric, V::accepted},
      {"0..9/", T::date, V::accepted},
      {"A..Za..z .,'-", T::name_last_first, V::accepted},
      {"A..Za..z .'-", T::name_first_last, V::accepted},
      // The allowed sets, up to their edges.
      {"0..9.+-,()", T::numeric, V::accepted},
      {"0..9/-", T::date, V::accepted},
      {"/", T::numeric, V::invalid_chars},
      {".", T::date, V::invalid_chars},
      {" ..+-..\xFF", T::name_first_last, V::accepted},
      {" ..,", T::name_first_last, V::invalid_chars},
      {"\x1F", T::name_first_last, V::invalid_chars},
      {"\x01..\xFF", T::character, V::accepted},  // a range up to 255 ends
      {"\x01..\xFF", T::name_last_first, V::accepted},
      // The listed cases.
      {"A..Z", T::numeric, V::invalid_chars},
      {"A..Z", T::date, V::invalid_chars},
      {"9..0", T::character, V::wrong_order},
      {"A..", T::character, V::stray_dots},
      {"..A", T::character, V::stray_dots},
      {"...", T::character, V::stray_dots},
      {"...9", T::character, V::accepted},
      {"...9", T::numeric, V::invalid_chars},  // the range holds the slash
      {"", T::character, V::accepted},
      {"", T::name_last_first, V::accepted},
      {"", T::numeric, V::invalid_chars},
      {"", T::date, V::invalid_chars},
      {"", T::name_first_last, V::invalid_chars},
      {"A,B", T::name_first_last, V::invalid_chars},
      {"A,B", T::name_last_first, V::accepted},
      {"a..\x82", T::character, V::accepted},
      // Items are examined in order.
      {"A9..0", T::numeric, V::invalid_chars},
      {"9..0A", T::numeric, V::wrong_order},
      {"0..9A..", T::numeric, V::stray_dots},  // "A.." is read as one malformed item
      {"0..9..", T::numeric, V::stray_dots},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list_verdict(c.list, c.type), c.verdict) << '"' << c.list << "\" type " << static_cast<int>(c.type);
  }
}

TEST(ValidChars, DefaultListsPerType) {
  EXPECT_EQ(default_list(T::character), "");
  EXPECT_EQ(default_list(T::numeric), "0..9.");
  EXPECT_EQ(default_list(T::date), "0..9/");
  EXPECT_EQ(default_list(T::name_last_first), "A..Za..z .,'-");
  EXPECT_EQ(default_list(T::name_first_last), "A..Za..z .'-");
}

// What the first frame (the box waiting for Space) shows where the lines of
// `message` belong: a message box centred for its longest line, from row 4.
std::vector<std::string> shown_message(const TestBackend& b, const std::vector<std::string>& message) {
  size_t longest = 0;
  for (const std::string& line : message) longest = std::max(longest, line.size());
  const size_t col = static_cast<size_t>((76 - static_cast<int>(longest)) / 2 + 2);
  std::vector<std::string> lines;
  for (size_t i = 0; i < message.size(); ++i) {
    lines.push_back(b.frame_row(0, 4 + static_cast<int>(i)).substr(col, message[i].size()));
  }
  return lines;
}

TEST(ValidChars, ListCheckShowsTheMessageThatExplainsARefusal) {
  struct Case {
    std::string list;
    T type;
    std::vector<std::string> message;
  };
  const Case cases[] = {
      {"..A",
       T::character,
       {"     The valid character string must contain either", "  ranges of characters in the form A..Z, or individual",
        " characters.  The current string is incorrectly formed,",
        "since it contains two dots that are not part of a range."}},
      {"9..0",
       T::character,
       {"One of the ranges of characters in the valid character", "string is in the wrong order.  Check that the first of",
        "   the pair comes alphabetically before the second."}},
      {"A..Z",
       T::date,
       {"The valid characters string contains invalid characters", "             for the selected field type."}},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    f.backend.script({BIOS_KEY_SPACE});
    EXPECT_FALSE(list_check(f.screen, c.list, c.type)) << c.list;
    EXPECT_EQ(shown_message(f.backend, c.message), c.message) << c.list;
    EXPECT_EQ(f.backend.keys_left(), 0u);
  }
  ScreenFixture f;
  EXPECT_TRUE(list_check(f.screen, "0..9.", T::numeric));
  EXPECT_TRUE(f.backend.frames.empty());  // no box, no key awaited
}

}  // namespace
}  // namespace orq::gdn
