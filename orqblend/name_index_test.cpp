// Tests of NameIndex: look-ups without regard to the case of A-Z only, the
// first of several equal names, exact spellings, and many names at once
// (collisions in the table must not lose or confuse any).
#include "orqblend/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orq::orqblend {
namespace {

TEST(NameIndex, FoldsOnlyTheLettersAToZ) {
  const NameIndex index({"Memo", "LETTER", "memo", "[x]", "\xE9t\xE9", "a*"});
  const struct {
    std::string name;
    std::optional<size_t> first;
    bool exact;
  } cases[] = {
      {"MEMO", 0, false},   {"memo", 0, true},     {"Memo", 0, true},   {"letter", 1, false},
      {"{x}", std::nullopt, false},  // [ and { differ by the case bit but are no letters
      {"[X]", 3, false},    {"\xC9T\xC9", std::nullopt, false},  // no folding beyond A-Z
      {"\xE9T\xE9", 4, false}, {"A*", 5, false}, {"a*", 5, true},  {"", std::nullopt, false},
      {"MEM", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(index.find_first(c.name), c.first);
    EXPECT_EQ(index.contains(c.name), c.first.has_value());
    EXPECT_EQ(index.contains_exact(c.name), c.exact);
  }
  EXPECT_EQ(index.first_of(2), 0u);
  EXPECT_EQ(index.first_of(1), 1u);
}

TEST(NameIndex, ManyNamesEachFindTheirFirst) {
  // Every name three times, in three spellings, far apart.
  std::vector<std::string> names;
  const int count = 3000;
  for (int spelling = 0; spelling < 3; ++spelling) {
    for (int i = 0; i < count; ++i) {
      std::string name = "form" + std::to_string(i);
      if (spelling == 1) name[0] = 'F';
      if (spelling == 2) name = "FORM" + std::to_string(i);
      names.push_back(name);
    }
  }
  const NameIndex index(names);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(index.find_first("fOrM" + n), static_cast<size_t>(i));
    ASSERT_EQ(index.first_of(static_cast<size_t>(2 * count + i)), static_cast<size_t>(i));
    ASSERT_TRUE(index.contains_exact("Form" + n));
    ASSERT_FALSE(index.contains_exact("forM" + n));
  }
  EXPECT_FALSE(index.contains("form" + std::to_string(count)));
}

TEST(NameIndex, ADirectorysNamesReadInPlace) {
  const std::vector<formats::ObjectEntry> directory = {
      {5, "MEMO", 10}, {15, "note", 10}, {25, "memo", 10}, {35, "MEMO*", 11}};
  const NameIndex index = NameIndex::of_directory(directory);
  EXPECT_EQ(index.find_first("Memo"), 0u);
  EXPECT_EQ(index.find_first("NOTE"), 1u);
  EXPECT_EQ(index.first_of(2), 0u);
  EXPECT_EQ(index.first_of(3), 3u);
  EXPECT_TRUE(index.contains_exact("MEMO*"));
  EXPECT_FALSE(index.contains_exact("memo*"));
  EXPECT_FALSE(index.contains("LETTER"));
}

TEST(NameIndex, AnEmptyIndexHoldsNothing) {
  const NameIndex empty;
  EXPECT_FALSE(empty.contains("A"));
  EXPECT_FALSE(empty.contains_exact(""));
  const NameIndex none(std::vector<std::string>{});
  EXPECT_FALSE(none.find_first("A").has_value());
}

}  // namespace
}  // namespace orq::orqblend
