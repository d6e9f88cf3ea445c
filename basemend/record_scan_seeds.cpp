// Seeds of the record scanner fuzz target: text files of sample textbases
// and a supplemental textbase, from the fixture library.
#include <string>
#include <vector>

#include "basemend/sample/sample_textbases.h"
#include "testing/fuzz_seeds.h"

std::vector<std::string> orq_fuzz_seeds() {
  std::vector<std::string> seeds;
  auto add = [&](const std::vector<uint8_t>& bytes) { seeds.emplace_back(bytes.begin(), bytes.end()); };
  for (uint32_t texts : {1u, 3u, 12u}) {
    const auto pair = orq::basemend::sample::make_sample("SEED", texts, texts / 2 + 1, 40 + 300 * (texts % 4));
    add(pair.target.text_file());
    add(pair.supplemental.text_file());
  }
  orq::testing::TextbaseBuilder empty("EMPTY");
  add(empty.text_file());
  return seeds;
}
