// Fuzz harness for the textbase header check. Input: one flag byte (bit 0:
// compare the generation; bits 1-2 pick the expected version bytes), 18
// bytes checked first against an empty reference (the text file), then the
// rest checked against the reference that produced.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/textbase_header.h"
#include "testing/fuzz_input.h"

using namespace orq::formats;
using orq::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orq::testing::FuzzInput input(data, size);
  if (input.empty()) return 0;
  const uint8_t flags = input.take_byte();
  const bool compare_generation = (flags & 1) != 0;
  static const uint8_t versions[4][2] = {{2, 0}, {1, 1}, {0, 2}, {1, 0}};
  const uint8_t high = versions[(flags >> 1) & 3][0];
  const uint8_t low = versions[(flags >> 1) & 3][1];
  std::span<const uint8_t> rest = input.bytes();
  const std::span<const uint8_t> first = rest.first(std::min<size_t>(rest.size(), TEXTBASE_HEADER_SIZE));
  rest = rest.subspan(first.size());

  ReferenceHeader reference;
  const HeaderVerdict v1 = check_textbase_header(first, 2, 0, reference, true);
  fuzz_require(v1 == HeaderVerdict::ok || v1 == HeaderVerdict::not_valid ||
               v1 == HeaderVerdict::unknown_version);
  if (v1 == HeaderVerdict::ok) {
    fuzz_require(first.size() == TEXTBASE_HEADER_SIZE && has_orq_magic(first));
    fuzz_require(std::equal(first.begin(), first.end(), reference.bytes.begin()));
  } else {
    fuzz_require(reference.empty());
  }

  const HeaderBytes before = reference.bytes;
  const bool was_empty = reference.empty();
  const HeaderVerdict v2 = check_textbase_header(rest, high, low, reference, compare_generation);
  if (v2 == HeaderVerdict::ok) {
    fuzz_require(rest.size() >= TEXTBASE_HEADER_SIZE && has_orq_magic(rest));
    fuzz_require(rest[4] == high && rest[3] == low);
  }
  if (!was_empty || v2 != HeaderVerdict::ok) fuzz_require(reference.bytes == before);

  if (!reference.empty()) {
    // What the updater writes always passes as a version 1, 1 file.
    const HeaderBytes written = header_for_written_file(reference);
    ReferenceHeader same = reference;
    fuzz_require(check_textbase_header(written, 1, 1, same, true) == HeaderVerdict::ok);
  }
  TextbaseHeader decoded;
  if (decode_textbase_header(rest, &decoded)) {
    const HeaderBytes again = encode_textbase_header(decoded);
    fuzz_require(std::equal(again.begin(), again.end(), rest.begin()));
  }
  return 0;
}
