// Renumbering the references of a record: mapped numbers, zero for texts
// the supplemental textbase does not carry, the "d"/"T" fallback to the
// target's old version, the reserved value, the 2047 limit, and records
// that would be read otherwise than the record scanner read them.
#include "basemend/reference_translation.h"

#include <gtest/gtest.h>

#include "formats/byte_order.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::Reference;
using orq::testing::TextSpec;

// The record with its terminator, as a text buffer holds it.
std::vector<uint8_t> record_of(std::vector<Reference> references, uint32_t key = 0xAB22) {
  TextSpec spec;
  spec.number = 1;
  spec.key1 = key;  // a key byte 0x22 in the header is not a reference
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
  const std::optional<std::vector<size_t>> references = collect_references(copy, copy.size() - 1);
  EXPECT_TRUE(references);
  for (size_t tag : references.value_or(std::vector<size_t>{})) {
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

TEST(ReferenceTranslation, ARecordThatIsNotSoundIsRefused) {
  NumberMap map;
  map.set(0x22, 7);
  const std::vector<uint8_t> sound_old = record_of({{'d', 500, 7}});
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    std::vector<uint8_t> old_version;  // loaded for the "d" reference
  };
  // A key byte 0xFE ahead of bytes that read as a reference to text 0x22.
  std::vector<uint8_t> group_in_key = record_of({{'d', 99, 7}}, 0x002222FEu);
  std::vector<uint8_t> number_fe = record_of({{'R', 0x12FE}, {'d', 99, 7}});
  std::vector<uint8_t> runs_over = record_of({{'d', 99, 7}});
  // A field 0x34 (four data bytes) before the group's 0xFF.
  const std::vector<uint8_t> cut_field = {0xFE, 0x34, 1, 2, 0xFF};
  runs_over.insert(runs_over.end() - 1, cut_field.begin(), cut_field.end());
  std::vector<uint8_t> damaged_old = record_of({{'d', 500, 7}, {'R', 0xFE01}});
  const Case cases[] = {
      {"a key holding 0xFE", group_in_key, sound_old},
      {"a reference number holding 0xFE", number_fe, sound_old},
      {"a field running over its group's end", runs_over, sound_old},
      {"the old version holds a reference number 0xFE01", record_of({{'d', 99, 7}}),
       damaged_old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> record = c.record;
    std::vector<uint8_t> buffer_b;
    MaybeError e = translate_references(
        record, record.size() - 1, map,
        [&](std::vector<uint8_t>* out) -> MaybeError {
          *out = c.old_version;
          return std::nullopt;
        },
        buffer_b);
    EXPECT_EQ(e ? e->texts : std::vector<std::string>{},
              std::vector<std::string>{TEXT_TEXTBASE_ERROR});
  }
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
