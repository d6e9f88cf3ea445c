// The keyword sort: orders fixed by its exact steps (worked out by hand from
// the procedure in the comments), the display count, and a larger check of
// order and permutation.
#include "termlist/keyword_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "termlist/keyword_order.h"

namespace orq::termlist {
namespace {

class CountingScreen : public ProgressScreen {
 public:
  void mark() override {}
  void show(uint32_t percent) override { shown.push_back(percent); }
  std::vector<uint32_t> shown;
};

// Keywords laid out one per 16-byte slot, the way the sort sees loaded
// records: keyword number n is the text at byte 4 * n.
struct Texts {
  explicit Texts(const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
      const size_t at = bytes.size();
      bytes.resize(at + 16 * ((words[i].size() + 16) / 16), 0);
      std::copy(words[i].begin(), words[i].end(), bytes.begin() + static_cast<long>(at));
      numbers.push_back(static_cast<uint16_t>(at / 4));
    }
  }
  std::string word(uint16_t number) const {
    return reinterpret_cast<const char*>(bytes.data() + 4u * number);
  }
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> numbers;  // in input order
};

struct SortResult {
  std::vector<std::string> words;
  uint16_t done = 0;
  std::vector<uint32_t> shown;
};

SortResult sort_words(const std::vector<std::string>& words) {
  Texts texts(words);
  CountingScreen screen;
  ProgressDisplay display(screen);
  display.start(static_cast<uint16_t>(words.size()));
  sort_keywords(texts.numbers, texts.bytes.data(), 0, static_cast<int>(words.size()) - 1, display);
  SortResult result;
  for (uint16_t n : texts.numbers) result.words.push_back(texts.word(n));
  result.done = display.done();
  result.shown = screen.shown;
  return result;
}

std::vector<std::string> variants(size_t n) {
  const std::vector<std::string> all = {"apple", "Apple", "APPLE", "aPple", "apPle", "appLe",
                                        "applE", "APple", "ApPle", "AppLe", "ApplE", "aPPle"};
  return std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(n));
}

struct SortCase {
  const char* name;
  std::vector<std::string> input;
  std::vector<std::string> expected;
  std::vector<uint32_t> shown;  // percentages drawn while sorting, in order
};

TEST(KeywordSort, ProducesTheOrderOfItsSteps) {
  const std::vector<std::string> v11 = variants(11);
  const std::vector<std::string> v12 = variants(12);
  const SortCase cases[] = {
      {"a single keyword", {"only"}, {"only"}, {100}},
      // Eleven positions are sorted by insertion alone, which moves a number
      // only past greater keywords: equal ones keep their file order.
      {"eleven case variants keep file order", v11, v11, {100}},
      // Twelve take one partition: mid 6, no median swap (all equal), pivot
      // at 11; the scans stop on every position, swapping 0-10, 1-9, 2-8,
      // 3-7, 4-6 until both meet at 5, which then swaps with 11. The two
      // parts (0-4, 6-11) are insertion-sorted and stay as they are. The
      // pivot counts 1 (no redraw), then 0-4 brings 6 of 12 (50), 6-11 the
      // rest (100).
      {"twelve case variants take one partition",
       v12,
       {v12[10], v12[9], v12[8], v12[7], v12[6], v12[11], v12[4], v12[3], v12[2], v12[1], v12[0],
        v12[5]},
       {50, 100}},
      // mid 6: K(0) "Pear" > K(6) "a" swaps 0 and 6; the pivot is "i" at 11.
      // The scans swap 2-9 ("pear" with "h") and 6-8 ("Pear" with "g"),
      // meet with i at 8, and 8 swaps with 11: positions 9-11 then hold
      // pear, PEAR, Pear, which insertion leaves in that order. Display:
      // pivot 1, then 0-7 makes 9 of 12 (75), then 9-11 (100).
      {"median and partition reorder equal keywords",
       {"Pear", "b", "pear", "c", "d", "e", "a", "f", "g", "h", "PEAR", "i"},
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "pear", "PEAR", "Pear"},
       {75, 100}},
      // No median swap (K(0) "a" equals K(11) "A", both below K(6) "f"): the
      // pivot is "A". The i scan stops at 0, the j scan runs down to 0, so
      // 0 swaps with 11 and the left part is empty. Its step of 0 still
      // redraws (1 of 12: 8); insertion then moves "a" to position 1.
      {"a pivot at the bottom leaves an empty range that redraws",
       {"a", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "A"},
       {"A", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
       {8, 100}},
      {"distinct keywords in keyword order",
       {"ZEBRA", "\x80rst", "BA", "abc", "9LIVES", "B_X", "Zeb",
        "\xFA"
        "x",
        "0", "b[", "ba_"},
       {"0", "9LIVES", "abc", "b[", "B_X", "BA", "ba_", "Zeb", "ZEBRA", "\x80rst",
        "\xFA"
        "x"},
       {100}},
  };
  for (const SortCase& c : cases) {
    const SortResult result = sort_words(c.input);
    EXPECT_EQ(result.words, c.expected) << c.name;
    EXPECT_EQ(result.done, c.input.size()) << c.name;
    EXPECT_EQ(result.shown, c.shown) << c.name;
  }
}

TEST(KeywordSort, SingleKeywordJumpsTo100) {
  EXPECT_EQ(sort_words({"x"}).shown, std::vector<uint32_t>{100});
}

TEST(KeywordSort, EmptyRangeIsLeftAlone) {
  Texts texts({"b", "a"});
  CountingScreen screen;
  ProgressDisplay display(screen);
  display.start(2);
  sort_keywords(texts.numbers, texts.bytes.data(), 1, 0, display);
  EXPECT_EQ(texts.word(texts.numbers[0]), "b");
  EXPECT_EQ(display.done(), 0);
}

TEST(KeywordSort, LargeInputsEndSortedAndCountEveryPosition) {
  // Many duplicates, runs already in order and in reverse: the shapes that
  // stress the partition scans.
  std::vector<std::vector<std::string>> inputs(3);
  uint32_t seed = 12345;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    inputs[0].push_back(std::string(1, static_cast<char>('a' + (seed >> 16) % 26)) +
                        std::string(1, static_cast<char>('A' + (seed >> 8) % 3)));
    inputs[1].push_back(std::string(1, 'k').append(std::to_string(100000 + i)));
    inputs[2].push_back(std::string(1, 'k').append(std::to_string(200000 - i)));
  }
  for (const auto& input : inputs) {
    const SortResult result = sort_words(input);
    EXPECT_EQ(result.done, input.size());
    for (size_t p = 1; p < result.words.size(); ++p) {
      ASSERT_LE(compare_keywords(reinterpret_cast<const uint8_t*>(result.words[p - 1].c_str()),
                                 reinterpret_cast<const uint8_t*>(result.words[p].c_str())),
                0)
          << "positions " << p - 1 << " and " << p;
    }
    std::vector<std::string> a = input;
    std::vector<std::string> b = result.words;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
}

}  // namespace
}  // namespace orq::termlist
