// Seeds of the whole-update fuzz target: sample textbases with their
// supplemental textbases, from the fixture library, in the harness's input
// form.
#include <array>
#include <string>
#include <vector>

#include "basemend/sample/sample_textbases.h"
#include "basemend/update_fuzz_input.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_seeds.h"

std::vector<std::string> orq_fuzz_seeds() {
  namespace fuzz = orq::basemend::fuzz;
  std::vector<std::string> seeds;
  for (uint32_t texts : {1u, 4u, 10u}) {
    const auto pair = orq::basemend::sample::make_sample("FZ", texts, texts / 3 + 1, 30 + 20 * texts);
    orq::testing::TextbaseFiles target = pair.target.build();
    std::array<std::vector<uint8_t>, fuzz::UPDATE_FILE_COUNT> files;
    const char* const extensions[] = {"ORQ", "KEY", "TKY", "TIX", "TPT", "FTX", "FKY"};
    for (size_t k = 0; k < 7; ++k) files[k] = target.files.at(extensions[k]);
    files[7] = pair.supplemental.text_file();
    seeds.push_back(orq::testing::join_fuzz_files(files));
  }
  return seeds;
}
