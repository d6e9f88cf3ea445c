// Fuzz harness for the record scanner and the record parsing behind it: the
// input is a whole text file. Its header is checked as the target's text
// file would be; then the scanner runs over everything behind the header,
// and every reported record must be a current record of the input that ends
// at a zero byte; each one's references are collected and translated as the
// update would, and the translation never refuses a record that the
// scanner took as sound.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "basemend/header_check.h"
#include "basemend/record_scanner.h"
#include "basemend/reference_translation.h"
#include "testing/fuzz_input.h"

using namespace orq::basemend;
using orq::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput input(data, size);
  const std::vector<uint8_t> bytes = input.vector();
  orq::testing::MemoryFile file = input.file(size % 3 == 0 ? 0 : 1 + size % 5000);

  orq::formats::ReferenceHeader reference;
  const HeaderExpectation expected{2, 0, true, "cannot read"};
  MaybeError header = check_header(file, "T.ORQ", expected, reference);
  fuzz_require(header || size >= orq::formats::TEXTBASE_HEADER_SIZE);
  if (size < orq::formats::TEXTBASE_HEADER_SIZE) return 0;
  file.seek(orq::formats::TEXTBASE_HEADER_SIZE);

  NumberMap map;
  map.set(6, 106);
  map.set(0x0101, 7);
  std::ostringstream out;
  uint32_t reported = 0;
  uint32_t count = 0;
  MaybeError e = scan_text_file(
      file, ScanSource{SOURCE_TARGET, "T.ORQ", "cannot read"}, out,
      [&](const RecordSummary& s) -> MaybeError {
        ++reported;
        fuzz_require(s.start >= orq::formats::TEXTBASE_HEADER_SIZE);
        fuzz_require(static_cast<size_t>(s.start) + s.length < size);
        fuzz_require(bytes[s.start] == RECORD_START && bytes[s.start + 1] == TAG_CURRENT);
        fuzz_require(bytes[s.start + s.length] == 0);
        if (s.length <= MAX_RECORD_LENGTH) {
          std::vector<uint8_t> record(bytes.begin() + s.start,
                                      bytes.begin() + s.start + s.length + 1);
          const std::vector<uint8_t> old_version = record;
          std::vector<uint8_t> buffer_b;
          fuzz_require(!translate_references(
              record, s.length, map,
              [&](std::vector<uint8_t>* old) -> MaybeError {
                *old = old_version;
                return std::nullopt;
              },
              buffer_b));
          fuzz_require(record[s.length] == 0);
        }
        return std::nullopt;
      },
      &count);
  if (!e) fuzz_require(count == reported);
  return 0;
}
