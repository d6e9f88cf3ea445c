// Tests of keyword records: their stored form and the unit-by-unit scan of
// a loaded keyword file, including data that ends inside a record.
#include "formats/keyword_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/keyword_fixture.h"

namespace orq::formats {
namespace {

using orq::testing::KeywordFileBuilder;

// Checks the keyword encoder against exact bytes, and the scan against files put together by
// KeywordFileBuilder. The scan helper drives next_keyword_record to its end from offset 24 and
// collects what it found, so a test compares a plain list and, where asked, the offset at which
// the scan stopped. The last test checks the builder itself, on whose output the scan tests rest.
std::vector<uint8_t> raw(std::string_view s) { return {s.begin(), s.end()}; }

// Owns a copy of the keyword, because KeywordRecord holds only a view into the file bytes.
struct Found {
  uint32_t number;
  uint32_t units;
  std::string keyword;
};

std::vector<Found> scan(std::span<const uint8_t> data, uint32_t* end_offset = nullptr) {
  std::vector<Found> found;
  uint32_t offset = KEYWORD_RECORDS_OFFSET;
  KeywordRecord record;
  while (next_keyword_record(data, &offset, &record)) {
    EXPECT_EQ(record.offset, record.number * 4);
    // Holds for a record cut by the end of the data too, as the offset then stops at the data's
    // size.
    EXPECT_LE(offset, data.size());
    found.push_back({record.number, record.units, std::string(record.keyword)});
  }
  if (end_offset != nullptr) *end_offset = offset;
  return found;
}

TEST(KeywordRecord, StoredFormIsPaddedToWholeUnits) {
  struct Case {
    std::string keyword;
    std::vector<uint8_t> stored;
  };
  const Case cases[] = {
      {"", raw(std::string(4, '\0'))},
      {"A", raw(std::string("A\0\0\0", 4))},
      {"ABC", raw(std::string("ABC\0", 4))},
      {"ABCD", raw(std::string("ABCD\0\0\0\0", 8))},
      {"HELLO", raw(std::string("HELLO\0\0\0", 8))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_keyword_record(c.keyword), c.stored) << c.keyword;
    // The unit count must agree with the encoder: "ABCD" has 4 characters, (4 + 4) / 4 = 2 units,
    // 8 bytes.
    EXPECT_EQ(keyword_record_units(static_cast<uint32_t>(c.keyword.size())) * 4, c.stored.size());
  }
}

TEST(KeywordRecord, WorkedExampleFile) {
  // "AB" is number 6 at offset 24, "ABCD" number 7, "x" number 9.
  const std::vector<uint8_t> file = KeywordFileBuilder().add("AB").add("ABCD").add("x").bytes();
  ASSERT_EQ(file.size(), 24u + 4 + 8 + 4);
  const std::vector<Found> found = scan(file);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].number, 6u);
  EXPECT_EQ(found[0].keyword, "AB");
  EXPECT_EQ(found[1].number, 7u);
  EXPECT_EQ(found[1].units, 2u);
  EXPECT_EQ(found[1].keyword, "ABCD");
  // "ABCD" takes two units, numbers 7 and 8, so "x" starts at offset 36 and 36 / 4 = 9.
  EXPECT_EQ(found[2].number, 9u);
  EXPECT_EQ(found[2].keyword, "x");
}

// Each case gives the bytes after offset 24 and where the scan must stop. With "AB\0C" "DEF\0" the
// first unit's fourth byte is 'C', so the record spans two units while its keyword is still "AB",
// and "G" follows at offset 32 as number 8. With "ABCDEF" the cut second unit counts as a unit,
// yet the offset stops at 30, the end of the data.
TEST(KeywordRecord, ScanFollowsUnitsAndStopsInsideTheData) {
  struct Case {
    const char* what;
    std::string records;  // bytes after offset 24
    std::vector<Found> found;
    uint32_t end;         // offset where the scan stopped
  };
  using S = std::string;
  const Case cases[] = {
      {"no records", "", {}, 24},
      {"zero unit ends the records", S("AB\0\0", 4) + S("\0\0\0\0", 4) + S("CD\0\0", 4),
       {{6, 1, "AB"}}, 28},
      {"first byte zero ends even with text after it", S("AB\0\0", 4) + S("\0XY\0", 4),
       {{6, 1, "AB"}}, 28},
      {"fourth byte decides the record's end", S("AB\0C", 4) + S("DEF\0", 4) + S("G\0\0\0", 4),
       {{6, 2, "AB"}, {8, 1, "G"}}, 36},
      {"data ends after a whole unit inside a record", S("ABCD", 4), {{6, 1, "ABCD"}}, 28},
      {"data ends inside a unit", S("ABCD", 4) + S("EF", 2), {{6, 2, "ABCDEF"}}, 30},
      {"last record cut short", S("A\0\0\0", 4) + S("B", 1), {{6, 1, "A"}, {7, 1, "B"}}, 29},
      {"keyword zero inside a cut unit", S("AB\0", 3), {{6, 1, "AB"}}, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> file = KeywordFileBuilder().add_raw(c.records).bytes();
    uint32_t end = 0;
    const std::vector<Found> found = scan(file, &end);
    ASSERT_EQ(found.size(), c.found.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].number, c.found[i].number) << i;
      EXPECT_EQ(found[i].units, c.found[i].units) << i;
      EXPECT_EQ(found[i].keyword, c.found[i].keyword) << i;
    }
    EXPECT_EQ(end, c.end);
  }
}

TEST(KeywordRecord, OffsetsAtOrPastTheEndYieldNothing) {
  const std::vector<uint8_t> file = KeywordFileBuilder().add("A").bytes();
  KeywordRecord record;
  for (uint32_t offset : {uint32_t(file.size()), uint32_t(file.size() + 4), uint32_t(1u << 30)}) {
    // The scan gets a copy, so the check below can show that a false result leaves the offset
    // unmoved.
    uint32_t at = offset;
    EXPECT_FALSE(next_keyword_record(file, &at, &record));
    EXPECT_EQ(at, offset);
  }
}

// The generation 0x0A0B0C0D is expected low byte first, as 0D 0C 0B 0A, after the name and the
// spare byte. "HELLO" needs six bytes with its zero, so two units, and the next number rises by 2.
TEST(KeywordFixture, HeaderFieldsAndNumbering) {
  KeywordFileBuilder builder;
  builder.name("PROJECTS").generation(0x0A0B0C0D).spare(0x44).gap({1, 2, 3, 4, 5, 6});
  EXPECT_EQ(builder.next_number(), FIRST_KEYWORD_NUMBER);
  builder.add("HELLO");
  EXPECT_EQ(builder.next_number(), FIRST_KEYWORD_NUMBER + 2);
  const std::vector<uint8_t> file = builder.bytes();
  const std::vector<uint8_t> expected_start = {'O', 'R', 'Q', 1,    1,    'P',  'R',  'O',
                                               'J', 'E', 'C', 'T',  'S',  0x44, 0x0D, 0x0C,
                                               0x0B, 0x0A, 1, 2,    3,    4,    5,    6};
  ASSERT_EQ(file.size(), 24u + 8);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 24), expected_start);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 24, file.end()), encode_keyword_record("HELLO"));
}

}  // namespace
}  // namespace orq::formats
