// Seeds of the record scanner fuzz target: text files of sample textbases
// and a supplemental textbase, from the fixture library, one past the size
// at which the sample once made keys and references holding 0xFE and 0xFF,
// and a few deliberately damaged ones that the scanner refuses.
#include <string>
#include <vector>

#include "basemend/sample/sample_textbases.h"
#include "testing/fuzz_seeds.h"

std::vector<std::string> orq_fuzz_seeds() {
  using orq::testing::TextSpec;
  std::vector<std::string> seeds;
  auto add = [&](const std::vector<uint8_t>& bytes) { seeds.emplace_back(bytes.begin(), bytes.end()); };
  for (uint32_t texts : {1u, 3u, 12u}) {
    const auto pair = orq::basemend::sample::make_sample("SEED", texts, texts / 2 + 1, 40 + 300 * (texts % 4));
    add(pair.target.text_file());
    add(pair.supplemental.text_file());
  }
  const auto larger = orq::basemend::sample::make_sample("SEED", 300, 20, 16);
  add(larger.target.text_file());
  orq::testing::TextbaseBuilder empty("EMPTY");
  add(empty.text_file());

  // Damaged: a key holding 0xFF in the target, a reference number holding
  // 0xFE in the supplemental.
  auto damaged = orq::basemend::sample::make_sample("SEED", 4, 2, 60);
  TextSpec key_ff;
  key_ff.key1 = 0x0012FF34;
  key_ff.number = 40;
  key_ff.body = "a key holding 0xFF";
  damaged.target.add_text(key_ff);
  TextSpec reference_fe;
  reference_fe.key1 = 0x5678;
  reference_fe.number = 20;
  reference_fe.body = "a reference number holding 0xFE";
  reference_fe.references = {{'d', 0x70FE, 1}};
  damaged.supplemental.add_text(reference_fe);
  add(damaged.target.text_file());
  add(damaged.supplemental.text_file());
  return seeds;
}
