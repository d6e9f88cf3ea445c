// Seeds of the whole-update fuzz target: sample textbases with their
// supplemental textbases, from the fixture library, in the harness's input
// form; one past the size at which the sample once made keys and references
// holding 0xFE and 0xFF, and two deliberately damaged ones that the update
// refuses.
#include <array>
#include <string>
#include <vector>

#include "basemend/sample/sample_textbases.h"
#include "basemend/update_fuzz_input.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_seeds.h"

namespace {

std::string seed_of(const orq::basemend::sample::SamplePair& pair) {
  namespace fuzz = orq::basemend::fuzz;
  orq::testing::TextbaseFiles target = pair.target.build();
  std::array<std::vector<uint8_t>, fuzz::UPDATE_FILE_COUNT> files;
  const char* const extensions[] = {"ORQ", "KEY", "TKY", "TIX", "TPT", "FTX", "FKY"};
  for (size_t k = 0; k < 7; ++k) files[k] = target.files.at(extensions[k]);
  files[7] = pair.supplemental.text_file();
  return orq::testing::join_fuzz_files(files);
}

}  // namespace

std::vector<std::string> orq_fuzz_seeds() {
  using orq::basemend::sample::make_sample;
  using orq::testing::TextSpec;
  std::vector<std::string> seeds;
  for (uint32_t texts : {1u, 4u, 10u})
    seeds.push_back(seed_of(make_sample("FZ", texts, texts / 3 + 1, 30 + 20 * texts)));
  seeds.push_back(seed_of(make_sample("FZ", 270, 10, 8)));

  // Damaged: a key holding 0xFE in the target; a reference number holding
  // 0xFF in the supplemental.
  auto target_damaged = make_sample("FZ", 4, 2, 40);
  TextSpec key_fe;
  key_fe.key1 = 0x00FE0101;
  key_fe.number = 30;
  key_fe.body = "a key holding 0xFE";
  target_damaged.target.add_text(key_fe);
  seeds.push_back(seed_of(target_damaged));
  auto supplemental_damaged = make_sample("FZ", 4, 2, 40);
  TextSpec reference_ff;
  reference_ff.key1 = 0x5678;
  reference_ff.number = 20;
  reference_ff.body = "a reference number holding 0xFF";
  reference_ff.references = {{'R', 0x70FF}};
  supplemental_damaged.supplemental.add_text(reference_ff);
  seeds.push_back(seed_of(supplemental_damaged));
  return seeds;
}
