// Fuzz harness for the keyword record scan: every record lies inside the
// data, keywords hold no zero byte, and the scan moves forward unit by unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/keyword_file.h"

using namespace orq::formats;

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1000000) return 0;
  const std::span<const uint8_t> bytes(data, size);
  uint32_t offset = KEYWORD_RECORDS_OFFSET;
  KeywordRecord record;
  while (next_keyword_record(bytes, &offset, &record)) {
    require(record.offset % KEYWORD_UNIT == 0 && record.number == record.offset / KEYWORD_UNIT);
    require(record.units >= 1 && offset > record.offset && offset <= size);
    require(offset == size || offset == record.offset + record.units * KEYWORD_UNIT);
    require(offset - record.offset <= record.units * KEYWORD_UNIT);
    const auto* begin = reinterpret_cast<const char*>(data) + record.offset;
    require(record.keyword.data() == begin && record.offset + record.keyword.size() <= offset);
    require(!record.keyword.empty());
    for (char c : record.keyword) require(c != '\0');
  }
  return 0;
}
