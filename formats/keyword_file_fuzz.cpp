// Fuzz harness for the keyword record scan: every record lies inside the
// data, keywords hold no zero byte, and the scan moves forward unit by unit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/keyword_file.h"
#include "testing/fuzz_input.h"

using namespace orq::formats;
using orq::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput input(data, size);
  if (!input.fits(1000000)) return 0;
  const std::span<const uint8_t> bytes = input.bytes();
  uint32_t offset = KEYWORD_RECORDS_OFFSET;
  KeywordRecord record;
  while (next_keyword_record(bytes, &offset, &record)) {
    fuzz_require(record.offset % KEYWORD_UNIT == 0 && record.number == record.offset / KEYWORD_UNIT);
    fuzz_require(record.units >= 1 && offset > record.offset && offset <= size);
    fuzz_require(offset == size || offset == record.offset + record.units * KEYWORD_UNIT);
    fuzz_require(offset - record.offset <= record.units * KEYWORD_UNIT);
    const auto* begin = reinterpret_cast<const char*>(bytes.data()) + record.offset;
    fuzz_require(record.keyword.data() == begin && record.offset + record.keyword.size() <= offset);
    fuzz_require(!record.keyword.empty());
    for (char c : record.keyword) fuzz_require(c != '\0');
  }
  return 0;
}
