// Keyword comparison with A-Z folded onto a-z.
#include "termlist/keyword_order.h"

#include <array>

namespace orq::termlist {

namespace {

// compare_keywords looks up both bytes in a fold table built at compile time, so its loop needs no
// test for letter case.
constexpr std::array<uint8_t, 256> make_fold_table() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return table;
}

constexpr std::array<uint8_t, 256> FOLD = make_fold_table();

}  // namespace

int compare_keywords(const uint8_t* a, const uint8_t* b) {
  for (;; ++a, ++b) {
    const int x = FOLD[*a];
    const int y = FOLD[*b];
    // A keyword that ends first is settled here: "ab" against "abc" gives 0 - 99.
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
}

}  // namespace orq::termlist
