// Seeds for the template reader: object files with templates of fields and
// text lines, before and after other objects. The first byte of an input
// is the template's offset (mod 32) in the rest.
#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "testing/fuzz_seeds.h"
#include "testing/object_fixture.h"

std::vector<std::string> orq_fuzz_seeds() {
  using namespace orq::gdn;
  std::vector<std::string> seeds;
  const BodyBuilder simple =
      BodyBuilder().extent(0, 1, 0, 9).field(FileField{"Name", 21, 1, 1, 41, 61, "", 0, 1, 0, 9}).end();
  const BodyBuilder rich = BodyBuilder()
                               .extent()
                               .field(FileField{"Amount", 22, 0, 0, 45, 62, "0..9.", 2, 10, 2, 20})
                               .field(FileField{"When", 23, 1, 1, 41, 63, "0..9/", 4, 10, 4, 17})
                               .text_line(0, 1, "Heading")
                               .text_line(5, 30, "more text")
                               .end();
  auto add = [&](uint8_t offset, const orq::testing::ObjectFileBuilder& f) {
    seeds.push_back(std::string(1, static_cast<char>(offset)) + f.str());
  };
  add(5, orq::testing::ObjectFileBuilder().add("T", simple.bytes()));
  orq::testing::ObjectFileBuilder two;
  two.add("OTHER", "xyz");
  const uint8_t at = static_cast<uint8_t>(two.next_offset());
  two.add("T", rich.bytes());
  add(at, two);
  add(5, orq::testing::ObjectFileBuilder().add("EMPTY", BodyBuilder().extent().end().bytes()));
  // A template whose name field lacks its zero byte (N = 3, "TX!").
  const std::vector<uint8_t> body = simple.bytes();
  std::vector<uint8_t> unterminated = {3, 0, 'T', 'X', '!', static_cast<uint8_t>(body.size()),
                                       static_cast<uint8_t>(body.size() >> 8)};
  unterminated.insert(unterminated.end(), body.begin(), body.end());
  orq::testing::ObjectFileBuilder damaged;
  damaged.add("OTHER", "xyz");
  const uint8_t damaged_at = static_cast<uint8_t>(damaged.next_offset());
  damaged.add_raw(unterminated);
  add(damaged_at, damaged);
  return seeds;
}
