// Keyword order: case folding of A-Z only, unsigned bytes, shorter first.
#include "termlist/keyword_order.h"

#include <gtest/gtest.h>

#include <string>

namespace orq::termlist {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

int compare(const std::string& a, const std::string& b) {
  return sign(compare_keywords(reinterpret_cast<const uint8_t*>(a.c_str()),
                               reinterpret_cast<const uint8_t*>(b.c_str())));
}

struct OrderCase {
  std::string a;
  std::string b;
  int expected;  // sign of compare(a, b)
};

TEST(KeywordOrder, ComparesAsTheListerSorts) {
  const OrderCase cases[] = {
      {"Apple", "APPLE", 0}, {"apple", "APPLE", 0},
      {"B_X", "BA", -1},     {"b_x", "ba", -1},
      {"9LIVES", "ABC", -1}, {"ZEBRA", "\x80", -1},
      {"zebra", "\xFA", -1}, {"\xFA", "\xFF", -1},
      {"ab", "abc", -1},     {"", "a", -1},
      {"[", "a", -1},        {"Z", "[", 1},
      {"`", "A", -1},        {"{", "z", 1},
      {"abc", "abd", -1},    {"\xC9T\xC9", "\xE9t\xE9", -1},  // only A-Z fold: 0xC9 and 0xE9 differ
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.expected) << "\"" << c.a << "\" vs \"" << c.b << "\"";
    EXPECT_EQ(compare(c.b, c.a), -c.expected) << "\"" << c.b << "\" vs \"" << c.a << "\"";
  }
}

}  // namespace
}  // namespace orq::termlist
