// The field-skipping rule, the record header walk, which headers and field
// groups are sound, and the stamp conversions.
#include "basemend/text_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

TEST(TextRecord, SkipFieldFollowsTheLengthNibble) {
  struct Case {
    std::vector<uint8_t> bytes;
    size_t next;
  };
  const Case cases[] = {
      {{0x72, 5, 0, 0x99}, 3},                 // two data bytes
      {{0x08, 1, 2, 3, 4, 5, 6, 7, 8, 0x99}, 9},  // eight
      {{0x10, 0x99}, 1},                       // none
      {{0x1F, 'a', 0, 'b', 0, 0xFF}, 5},      // keywords: up to the 0xFF
      {{0x2F, 'a', 'b', 0, 0x99}, 4},          // string with its zero byte
      {{0x3F, 0xFF, 0, 0x99}, 3},              // a 0xFF inside a string is data
      {{0x08, 1, 2}, 3},                       // cut: ends at the end
      {{0x2F, 'a'}, 2},
      {{0x1F, 'a'}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(skip_field(c.bytes, 0), c.next);
}

TEST(TextRecord, HeaderWalkTakesTheLastKeyAndStamp) {
  // FE 72 0600 | 08 key(1,2) | 06 stamp | 34 key(9) | 06 stamp2 | 1F "kw" 0 | FF
  std::vector<uint8_t> record = {0xFE, 0x72, 0x06, 0x00, 0x08, 1, 0, 0, 0, 2, 0, 0, 0,
                                 0x06, 1, 2, 3, 4, 5, 6, 0x34, 9, 0, 0, 0, 0x06, 31, 12, 63,
                                 23, 59, 59, 0x1F, 'k', 'w', 0, 0xFF, 'x'};
  const RecordSummary s = parse_record_header(record, 1, 1000);
  EXPECT_EQ(s.number, 6);
  EXPECT_EQ(s.key, (TextKey{9, 0}));
  const uint8_t last_stamp[6] = {31, 12, 63, 23, 59, 59};
  EXPECT_EQ(s.stamp, pack_stamp(last_stamp));
  EXPECT_EQ(s.start, 1000u);

  // Without key and stamp fields: key (0, 0) and stamp 0; unknown tags skipped.
  std::vector<uint8_t> bare = {0xFE, 0x72, 0x07, 0x00, 0x4F, 'z', 0, 0x13, 9, 0xFF};
  const RecordSummary b = parse_record_header(bare, 1, 0);
  EXPECT_EQ(b.number, 7);
  EXPECT_EQ(b.key, (TextKey{0, 0}));
  EXPECT_EQ(b.stamp, 0u);
}

TEST(TextRecord, SoundHeaders) {
  struct Case {
    const char* name;
    std::vector<uint8_t> header;  // from the 0xFE through the first 0xFF
    bool sound;
  };
  const Case cases[] = {
      {"number, key, stamp, keywords",
       {0xFE, 0x72, 6, 0, 0x08, 1, 2, 3, 4, 5, 6, 7, 8, 0x06, 1, 2, 3, 4, 5, 6, 0x1F, 'a', 0, 0xFF},
       true},
      {"only the number", {0xFE, 0x72, 6, 0, 0xFF}, true},
      {"a string field and an empty field", {0xFE, 0x72, 6, 0, 0x4F, 'z', 0, 0x10, 0xFF}, true},
      {"a number holding 0xFE", {0xFE, 0x72, 0xFE, 0, 0xFF}, false},
      {"a number holding 0xFF: the header ends in it", {0xFE, 0x72, 6, 0xFF}, false},
      {"a key holding 0xFE", {0xFE, 0x72, 6, 0, 0x34, 0xFE, 1, 0, 0, 0xFF}, false},
      {"a key holding 0xFF: the header ends in it", {0xFE, 0x72, 6, 0, 0x08, 1, 0xFF}, false},
      {"a stamp holding 0xFE", {0xFE, 0x72, 6, 0, 0x06, 1, 2, 0xFE, 4, 5, 6, 0xFF}, false},
      {"a keyword holding 0xFE", {0xFE, 0x72, 6, 0, 0x1F, 'a', 0xFE, 0, 0xFF}, false},
      {"a string without its zero byte", {0xFE, 0x72, 6, 0, 0x4F, 'z', 0xFF}, false},
      {"not ended by its first 0xFF", {0xFE, 0x72, 6, 0, 0xFF, 0x10, 0xFF}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(header_is_sound(c.header), c.sound) << c.name;
}

// Each group is judged whole and, as the scanner feeds a long group, in two
// pieces split at every place.
TEST(TextRecord, SoundFieldGroups) {
  struct Case {
    const char* name;
    std::vector<uint8_t> group;  // from the 0xFE through the first 0xFF
    bool sound;
  };
  const Case cases[] = {
      {"references of every kind",
       {0xFE, 'R', 6, 0, 0x22, 7, 0, 'T', 8, 0, 1, 0, 'd', 9, 0, 2, 0, 0xFF}, true},
      {"zero bytes and an empty group", {0xFE, 0x01, 0, 0, 0, 0xFF}, true},
      {"a qualifier holding 0xFE", {0xFE, 'd', 6, 0, 0xFE, 1, 0xFF}, true},
      {"other data holding 0xFE", {0xFE, 0x13, 0xFE, 1, 2, 0x2F, 0xFE, 0, 0xFF}, true},
      {"a keyword field up to the 0xFF", {0xFE, 0x1F, 'a', 0, 'b', 0xFF}, true},
      {"nothing", {0xFE, 0xFF}, true},
      {"a reference number holding 0xFE in its low byte", {0xFE, 'R', 0xFE, 0x12, 0xFF}, false},
      {"a reference number holding 0xFE in its high byte",
       {0xFE, 'd', 0x12, 0xFE, 1, 0, 0xFF}, false},
      {"a reference number holding 0xFF: the group ends in it", {0xFE, 0x22, 0x12, 0xFF}, false},
      {"a qualifier holding 0xFF: the group ends in it", {0xFE, 'T', 6, 0, 0xFF}, false},
      {"a string without its zero byte", {0xFE, 0x2F, 'a', 0xFF}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(group_is_sound(c.group), c.sound);
    const std::span<const uint8_t> inside(c.group.data() + 1, c.group.size() - 2);
    for (size_t split = 0; split <= inside.size(); ++split) {
      FieldWalk walk;
      walk_fields(walk, inside.first(split));
      walk_fields(walk, inside.subspan(split));
      EXPECT_EQ(walk_ends_at_end_mark(walk), c.sound) << "split at " << split;
    }
  }
}

TEST(TextRecord, PackedStampAndDateWord) {
  // 24 Dec 1995 (year 15 of the field), 13:45:30.
  const uint8_t b[6] = {24, 12, 15, 13, 45, 30};
  const uint32_t packed = pack_stamp(b);
  EXPECT_EQ(packed, (15u << 26) | (12u << 22) | (24u << 17) | (13u << 12) | (45u << 6) | 30u);
  EXPECT_EQ(date_word(packed), 24 | (12 << 5) | (15 << 9));
  // A byte with its top bit set spreads ones over the fields above it.
  const uint8_t negative_second[6] = {0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(pack_stamp(negative_second), 0xFFFFFF80u);
  // The fixture's date word agrees with the conversion of its stamp field.
  const orq::testing::Stamp stamp{3, 4, 25, 6, 7, 8};
  const uint8_t sb[6] = {3, 4, 25, 6, 7, 8};
  EXPECT_EQ(date_word(pack_stamp(sb)), orq::testing::stamp_date_word(stamp));
}

}  // namespace
}  // namespace orq::basemend
