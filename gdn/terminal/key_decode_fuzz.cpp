// Fuzz harness for the escape sequence decoder: any bytes that follow an
// ESC, fed one at a time as the terminal back end reads them. The scanner
// must stop at the first complete sequence or reject it, and only a complete
// sequence may yield a key.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gdn/terminal/key_decode.h"
#include "testing/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orq::gdn;
  const std::span<const uint8_t> bytes = orq::testing::FuzzInput(data, size).bytes();
  std::string seq;
  for (size_t i = 0; i < bytes.size() && seq.size() < MAX_ESCAPE_SEQUENCE; ++i) {
    seq.push_back(static_cast<char>(bytes[i]));
    const EscapeScan scan = scan_escape_sequence(seq);
    const bool has_key = key_for_escape_sequence(seq).has_value();
    orq::testing::fuzz_require(!has_key || scan == EscapeScan::complete);
    if (scan != EscapeScan::incomplete) break;
  }
  if (bytes.size() >= 5) {
    const char32_t c = static_cast<char32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
    key_for_character(c);
    key_for_modified_character(c, bytes[3] & 0x0F);
    key_for_function_number(static_cast<int8_t>(bytes[4]));
  }
  return 0;
}
