// Textbase file headers for test inputs.
#include "testing/textbase_header_fixture.h"

namespace orq::testing {

// Fills a header structure from the caller's fields and has the formats code encode it, so test
// inputs get the same byte layout that code defines.
formats::HeaderBytes make_header_bytes(std::string_view name, uint16_t version,
                                       uint32_t generation, uint8_t spare) {
  formats::TextbaseHeader header;
  header.version = version;
  header.name = formats::textbase_name_field(name);
  header.spare = spare;
  header.generation = generation;
  return formats::encode_textbase_header(header);
}

std::vector<uint8_t> make_textbase_header(std::string_view name, uint16_t version,
                                          uint32_t generation, uint8_t spare) {
  // Goes through the fixed-size form, so both functions give identical bytes for equal arguments.
  const formats::HeaderBytes bytes = make_header_bytes(name, version, generation, spare);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace orq::testing
