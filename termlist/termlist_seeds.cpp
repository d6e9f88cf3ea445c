// Seeds for the keyword-file fuzz target: well-formed files of a few shapes
// and some damaged ones.
#include <string>
#include <vector>

#include "testing/fuzz_seeds.h"
#include "testing/keyword_fixture.h"

// Builds the starting inputs: ordinary keywords, mixed first characters, many different and many
// equal words, then files with a cut end, another version or filler after the first bytes.
std::vector<std::string> orq_fuzz_seeds() {
  using orq::testing::KeywordFileBuilder;
  std::vector<std::string> seeds;
  seeds.push_back(KeywordFileBuilder().add("ABC").str());
  // "ctrl\x01" is split from "a" because a hex escape takes every hex digit that follows, so \x01a
  // would be one escape.
  seeds.push_back(KeywordFileBuilder()
                      .add_all({"pear", "Apple", "APPLE", "apple", "B_X", "BA", "9LIVES", "ABC",
                                "ZEBRA", "\xE9t\xE9", "!skip", " blank", "#hash",
                                "ctrl\x01"
                                "a"})
                      .str());
  std::vector<std::string> many;
  // Since 7919 and 1000 share no factor, the 200 words all differ and come unsorted: k0, k919,
  // k838 and so on.
  for (int i = 0; i < 200; ++i)
    many.push_back(std::string(1, 'k').append(std::to_string((i * 7919) % 1000)));
  seeds.push_back(KeywordFileBuilder().add_all(many).str());
  std::vector<std::string> same(40, "same");
  seeds.push_back(KeywordFileBuilder().add_all(same).add("Same").add("SAME").str());
  seeds.push_back(KeywordFileBuilder().add("ABCD").add_raw("EFGH").str());  // no terminating unit
  seeds.push_back(KeywordFileBuilder().add("XY").add_raw("Z").str());       // cut inside a unit
  seeds.push_back(KeywordFileBuilder().version(0x0201).add("A").str());
  seeds.push_back(std::string("ORQ\x01\x01", 5) + std::string(23, 'A'));
  return seeds;
}
