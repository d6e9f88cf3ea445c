// Renumbering the references of a record: mapped numbers, zero for texts
// the supplemental textbase does not carry, the "d"/"T" fallback to the
// target's old version, the reserved value and the 2047 limit.
#include "basemend/reference_translation.h"

#include <gtest/gtest.h>

#include "formats/byte_order.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::Reference;
using orq::testing::TextSpec;

// The record with its terminator, as a text buffer holds it.
std::vector<uint8_t> record_of(std::vector<Reference> references) {
  TextSpec spec;
  spec.number = 1;
  spec.key1 = 0xABFE;  // a key byte 0xFE in the header is not a field group
  spec.body = "body";
  spec.references = std::move(references);
  std::vector<uint8_t> r = orq::testing::encode_text_record(spec);
  r.push_back(0);
  return r;
}

// The numbers of the references in order, read back from the record.
std::vector<uint16_t> numbers_of(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> copy = record;
  std::vector<uint16_t> numbers;
  for (size_t tag : collect_references(copy, copy.size() - 1)) {
    uint16_t n = 0;
    formats::get_u16(copy, tag + 1, &n);
    numbers.push_back(n);
  }
  return numbers;
}

TEST(ReferenceTranslation, Renumbering) {
  NumberMap map;
  map.set(10, 110);
  map.set(11, 111);
  const std::vector<uint8_t> old_version =
      record_of({{'d', 500, 7}, {'T', 501, 7}, {'d', 502, 8}, {'d', 503, 7}});

  struct Case {
    const char* name;
    std::vector<Reference> references;
    bool has_old;
    std::vector<uint16_t> expected;
  };
  const Case cases[] = {
      {"mapped, all kinds", {{'R', 10}, {0x22, 11}, {'T', 10, 1}, {'d', 11, 2}}, true,
       {110, 111, 110, 111}},
      {"unknown plain references become 0", {{'R', 12}, {0x22, 13}}, true, {0, 0}},
      {"reserved value kept", {{'R', 0xFDFD}, {'d', 0xFDFD, 7}}, true, {0xFDFD, 0xFDFD}},
      {"d and T take the old version's number of the same tag and qualifier",
       {{'d', 99, 7}, {'T', 98, 7}, {'d', 97, 8}}, true, {500, 501, 502}},
      {"no matching qualifier", {{'d', 99, 9}}, true, {0}},
      {"a new text has no old version", {{'d', 99, 7}}, false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> record = record_of(c.references);
    int loads = 0;
    OldVersionLoader loader;
    if (c.has_old) {
      loader = [&](std::vector<uint8_t>* out) -> MaybeError {
        ++loads;
        *out = old_version;
        return std::nullopt;
      };
    }
    std::vector<uint8_t> buffer_b;
    ASSERT_FALSE(translate_references(record, record.size() - 1, map, loader, buffer_b));
    EXPECT_EQ(numbers_of(record), c.expected);
    EXPECT_LE(loads, 1);
  }
}

TEST(ReferenceTranslation, BeyondTheLimitReferencesBecomeZero) {
  NumberMap map;
  map.set(10, 110);
  std::vector<Reference> many(MAX_REFERENCES + 3, Reference{'R', 10, 0});
  std::vector<uint8_t> record = record_of(many);
  std::vector<uint8_t> buffer_b;
  ASSERT_FALSE(translate_references(record, record.size() - 1, map, {}, buffer_b));
  // Read every group directly: collect_references would zero the extra ones.
  std::vector<uint16_t> numbers;
  for (size_t i = 1; i + 4 < record.size(); ++i) {
    if (record[i] == 0xFE && record[i + 1] == 'R') {
      uint16_t n = 0;
      formats::get_u16(record, i + 2, &n);
      numbers.push_back(n);
    }
  }
  ASSERT_EQ(numbers.size(), many.size());
  for (size_t k = 0; k < numbers.size(); ++k)
    EXPECT_EQ(numbers[k], k < MAX_REFERENCES ? 110 : 0) << k;
}

TEST(ReferenceTranslation, LoaderFailureStopsTheTranslation) {
  NumberMap map;
  std::vector<uint8_t> record = record_of({{'d', 99, 7}});
  std::vector<uint8_t> buffer_b;
  MaybeError e = translate_references(
      record, record.size() - 1, map,
      [](std::vector<uint8_t>*) -> MaybeError { return textbase_error(); }, buffer_b);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts[0], TEXT_TEXTBASE_ERROR);
}

}  // namespace
}  // namespace orq::basemend
