// Seeds of the orqtb fuzz target: sample textbases from the fixture library
// (with previous versions, free gaps and keyword lists), an updated one
// with free extents, and a few damaged ones.
#include <string>
#include <vector>

#include "basemend/sample/sample_textbases.h"
#include "formats/byte_order.h"
#include "formats/keyword_file.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_seeds.h"
#include "testing/textbase_fixture.h"

namespace {

std::string seed_of(const orq::testing::TextbaseFiles& built) {
  std::vector<std::vector<uint8_t>> files;
  for (const char* extension : orq::testing::TEXTBASE_EXTENSIONS) files.push_back(built.files.at(extension));
  return orq::testing::join_fuzz_files(files);
}

orq::testing::TextSpec text(uint32_t key, uint16_t number, std::string body) {
  orq::testing::TextSpec spec;
  spec.key1 = key;
  spec.number = number;
  spec.body = std::move(body);
  return spec;
}

}  // namespace

std::vector<std::string> orq_fuzz_seeds() {
  using orq::basemend::sample::make_sample;
  std::vector<std::string> seeds;
  for (uint32_t texts : {1u, 4u, 12u}) seeds.push_back(seed_of(make_sample("FZ", texts, 1, 40).target.build()));

  orq::testing::TextSpec one = text(0x101, 6, "one");
  one.keywords = std::vector<std::string>{"a", "!b"};
  orq::testing::TextSpec two = text(0x102, 8, "two");
  two.references = {{'T', 6, 3}, {'R', 9, 0}};
  two.previous_body = "older";
  orq::testing::TextbaseBuilder gaps("FZ");
  gaps.free_gap(40).add_text(one).free_gap(12).add_text(two).list_free_entry(18, 6);
  seeds.push_back(seed_of(gaps.build()));

  // Damaged: an index entry pointing into a body, a keyword twice, a free
  // extent over a live text.
  orq::testing::TextbaseFiles pointed = make_sample("FZ", 4, 1, 40).target.build();
  orq::formats::store_u32(pointed.files["TIX"].data() + 18 + 16 * 6 + 2, pointed.placement[6].offset + 9);
  seeds.push_back(seed_of(pointed));
  orq::testing::TextbaseBuilder twice("FZ");
  twice.add_keyword("same").add_keyword("other").add_text(text(1, 1, "x"));
  orq::testing::TextbaseFiles twice_built = twice.build();
  orq::formats::append_keyword_record(twice_built.files["KEY"], "same");
  seeds.push_back(seed_of(twice_built));
  orq::testing::TextbaseBuilder over("FZ");
  over.add_text(text(1, 1, "live text")).text_free_entry(20, 8);
  seeds.push_back(seed_of(over.build()));
  return seeds;
}
