// Seeds for the textbase header fuzz harness: a flag byte, a text file
// header, then a second header that passes or fails each check.
#include <string>
#include <vector>

#include "formats/textbase_header.h"
#include "testing/fuzz_seeds.h"
#include "testing/textbase_header_fixture.h"

using orq::testing::make_textbase_header;

namespace {
std::string seed(uint8_t flags, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  std::string out(1, static_cast<char>(flags));
  out.append(first.begin(), first.end());
  out.append(second.begin(), second.end());
  return out;
}
}  // namespace

std::vector<std::string> orq_fuzz_seeds() {
  const auto text = make_textbase_header("PROJECTS", orq::formats::TEXT_FORMAT_VERSION, 42);
  auto cut = text;
  cut.resize(11);
  return {
      seed(0x03, text, make_textbase_header("PROJECTS", 0x0101, 42)),
      seed(0x03, text, make_textbase_header("PROJECTS", 0x0101, 41)),
      seed(0x02, text, make_textbase_header("PROJECTS", 0x0101, 41, 9)),
      seed(0x01, text, make_textbase_header("PROJECTS", 0x0200, 42)),
      seed(0x01, text, make_textbase_header("OTHER", 0x0200, 42)),
      seed(0x01, text, make_textbase_header("PROJECTX", 0x0200, 42)),
      seed(0x01, text, cut),
      seed(0x00, make_textbase_header("ABCDEFGH", 0x0101, 7), make_textbase_header("ABCDEFGH", 0x0200, 7)),
      seed(0x00, {}, {}),
  };
}
