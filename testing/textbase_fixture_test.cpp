// The textbase fixture builds files that agree with each other: one header
// name and generation with the right version in all seven files, index
// entries that point at their records, keyword lists that point at the
// keyword file's records, free gaps listed in the text free-space file.
#include "testing/textbase_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "formats/keyword_file.h"
#include "formats/textbase_header.h"
#include "testing/scratch_dir.h"

namespace orq::testing {
namespace {

// Checks built textbases by decoding their bytes and following the offsets in one file into
// another. Four of the tests start from the same sample, rebuilt on each call, so none depends on
// another; the last builds a smaller one and reads it back from disk. The sample's details carry
// the cases: text 6 has a previous version, texts 6 and 9 share a keyword in two spellings, text 3
// has a short key and no keywords, and the texts are not added in number order. Changing one
// alters the offsets, lists or bytes expected below.
TextbaseFiles sample() {
  TextSpec first;
  first.key1 = 0x11;
  first.key2 = 0x22;
  first.number = 6;
  first.body = "First";
  first.keywords = std::vector<std::string>{"alpha", "!beta"};
  first.previous_body = "Older";
  TextSpec second;
  second.key1 = 0x33;
  second.number = 9;
  second.stamp = Stamp{3, 4, 25, 10, 11, 12};
  second.body = "Second";
  second.keywords = std::vector<std::string>{"Beta", "gamma"};
  second.references = {{'R', 6, 0}, {'d', 6, 0x0102}};
  TextSpec third;
  third.key1 = 0x44;
  third.number = 3;
  third.short_key = true;
  third.body = "Third";
  return TextbaseBuilder("SAMPLE")
      .generation(0x01020304)
      .spare(0x5A)
      .add_text(first)
      .add_keyword("Unused")
      .free_gap(32)
      .add_text(second)
      .add_text(third)
      .index_entries(12)
      .build();
}

TEST(TextbaseFixture, AllSevenHeadersNameOneGeneration) {
  const TextbaseFiles files = sample();
  const std::pair<const char*, uint16_t> versions[] = {
      {"ORQ", 0x0200}, {"KEY", 0x0101}, {"TKY", 0x0101}, {"TIX", 0x0101},
      {"TPT", 0x0101}, {"FTX", 0x0200}, {"FKY", 0x0200}};
  for (const auto& [extension, version] : versions) {
    SCOPED_TRACE(extension);
    formats::TextbaseHeader header;
    ASSERT_TRUE(formats::decode_textbase_header(files.files.at(extension), &header));
    EXPECT_EQ(header.version, version);
    EXPECT_EQ(formats::textbase_name_text(header.name), "SAMPLE");
    EXPECT_EQ(header.spare, 0x5A);
    EXPECT_EQ(header.generation, 0x01020304u);
  }
}

TEST(TextbaseFixture, IndexEntriesPointAtTheirRecords) {
  const TextbaseFiles files = sample();
  const std::vector<uint8_t>& orq = files.files.at("ORQ");
  const std::vector<uint8_t>& tix = files.files.at("TIX");
  ASSERT_EQ(tix.size(), 18u + 12 * 16);
  // Entries are 16 bytes each and indexed by text number, so text 9 starts at 18 + 9 * 16 = 162.
  // The walk covers unused numbers too.
  for (uint16_t n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    uint16_t number = 0, length = 0, previous_length = 0;
    uint32_t offset = 0, previous = 0;
    const size_t at = 18 + n * 16u;
    formats::get_u16(tix, at, &number);
    formats::get_u32(tix, at + 2, &offset);
    formats::get_u16(tix, at + 6, &length);
    formats::get_u32(tix, at + 10, &previous);
    formats::get_u16(tix, at + 14, &previous_length);
    if (files.placement.count(n) == 0) {
      EXPECT_EQ(offset, 0u);
      continue;
    }
    EXPECT_EQ(number, n);
    EXPECT_EQ(offset, files.placement.at(n).offset);
    // 0xFE, marker 0x72, the number; the terminator and three zeros behind.
    ASSERT_LE(offset + length + 4u, orq.size());
    EXPECT_EQ(orq[offset], 0xFE);
    EXPECT_EQ(orq[offset + 1], 0x72);
    uint16_t in_record = 0;
    formats::get_u16(orq, offset + 2, &in_record);
    EXPECT_EQ(in_record, n);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(orq[offset + length + i], 0);
    // Zero can mean no previous version because offset 0 lies in the header. Otherwise the older
    // record, its terminator and three zeros end exactly where the current record begins.
    if (previous != 0) {
      EXPECT_EQ(orq[previous], 0xFE);
      EXPECT_EQ(orq[previous + 1], 0x92);
      EXPECT_EQ(previous + previous_length + 4u, offset);
    }
  }
  EXPECT_NE(files.placement.at(6).previous_offset, 0u);
}

TEST(TextbaseFixture, KeywordListsNameTheKeywordFileRecords) {
  const TextbaseFiles files = sample();
  const std::vector<uint8_t>& key = files.files.at("KEY");
  std::map<uint32_t, std::string> records;
  uint32_t offset = formats::KEYWORD_RECORDS_OFFSET;
  formats::KeywordRecord record;
  while (formats::next_keyword_record(key, &offset, &record)) {
    records[record.number] = std::string(record.keyword);
  }
  // The reader advances the offset, so ending at the file size shows that no bytes are left over
  // after the last record.
  EXPECT_EQ(offset, key.size());
  std::vector<std::string> names;
  for (const auto& [number, name] : records) names.push_back(name);
  // The map sorts by keyword number. "!beta" and "Beta" share one lookup form and so one record,
  // and "Unused" keeps its place between the keywords of the first and second texts.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Unused", "Gamma"}));

  const std::vector<uint8_t>& tpt = files.files.at("TPT");
  const std::vector<uint8_t>& tky = files.files.at("TKY");
  const std::map<uint16_t, std::vector<std::string>> expected = {{6, {"Alpha", "Beta"}},
                                                                 {9, {"Beta", "Gamma"}}};
  for (uint16_t n = 0; n < 12; ++n) {
    SCOPED_TRACE(n);
    uint32_t list = 0;
    uint16_t length = 0;
    formats::get_u32(tpt, 18 + n * 6u, &list);
    formats::get_u16(tpt, 18 + n * 6u + 4, &length);
    // Text 3 is in the textbase but has no keywords, so its entry is zero like that of an unused
    // number.
    if (expected.count(n) == 0) {
      EXPECT_EQ(list, 0u);
      EXPECT_EQ(length, 0);
      continue;
    }
    const std::vector<std::string>& words = expected.at(n);
    // Three 16-bit words surround the keyword numbers: the text number, 0xFFFF and a closing zero.
    // Two keywords thus take 2 * (2 + 3) = 10 bytes.
    ASSERT_EQ(length, 2 * (words.size() + 3));
    uint16_t value = 0;
    formats::get_u16(tky, list, &value);
    EXPECT_EQ(value, n);
    formats::get_u16(tky, list + 2, &value);
    EXPECT_EQ(value, 0xFFFF);
    for (size_t i = 0; i < words.size(); ++i) {
      formats::get_u16(tky, list + 4 + 2 * i, &value);
      EXPECT_EQ(records[value], words[i]);
      EXPECT_EQ(files.keyword_numbers.at(words[i]), value);
    }
    formats::get_u16(tky, list + length - 2, &value);
    EXPECT_EQ(value, 0);
  }
}

TEST(TextbaseFixture, RecordsCarryTheirFieldsAndGapsAreListedFree) {
  const TextbaseFiles files = sample();
  const std::vector<uint8_t>& orq = files.files.at("ORQ");
  const std::vector<uint8_t>& ftx = files.files.at("FTX");
  ASSERT_EQ(ftx.size(), 18u + 8);
  uint32_t gap = 0, gap_length = 0;
  formats::get_u32(ftx, 18, &gap);
  formats::get_u32(ftx, 22, &gap_length);
  EXPECT_EQ(gap_length, 32u);
  // The gap was requested just before text 9, which has no previous version, so the gap ends at
  // its current record.
  EXPECT_EQ(gap + gap_length, files.placement.at(9).offset);
  for (uint32_t i = gap; i < gap + gap_length; ++i) EXPECT_EQ(orq[i], 0);

  const TextPlacement& second = files.placement.at(9);
  const std::vector<uint8_t> record(orq.begin() + second.offset,
                                    orq.begin() + second.offset + second.length);
  // In order: marker and number, key field 0x08 with both 4-byte halves, stamp field 0x06, keyword
  // field 0x1F, 0xFF, the body, then two reference groups. Each keyword ends in a zero and one
  // more closes the list; "gamma" stays in lower case here. Only the 'd' group carries a
  // qualifier, low byte first.
  const std::vector<uint8_t> expected = {
      0xFE, 0x72, 9,   0,    0x08, 0x33, 0,   0,   0, 0,    0,    0,   0,   0x06, 3,    4,    25,
      10,   11,   12,  0x1F, 'B',  'e',  't', 'a', 0, 'g',  'a',  'm', 'm', 'a',  0,    0xFF, 'S',
      'e',  'c',  'o', 'n',  'd',  0xFE, 'R', 6,   0, 0xFF, 0xFE, 'd', 6,   0,    0x02, 0x01, 0xFF};
  EXPECT_EQ(record, expected);
  // Day in the low five bits, month from bit 5, year from bit 9: 3 + 128 + 12800 = 12931.
  EXPECT_EQ(stamp_date_word(Stamp{3, 4, 25, 10, 11, 12}), 3 | (4 << 5) | (25 << 9));
  const TextPlacement& third = files.placement.at(3);
  // The key's field code follows 0xFE, the marker and the two number bytes; the full key has 0x08
  // here.
  EXPECT_EQ(orq[third.offset + 4], 0x34);
}

TEST(TextbaseFixture, WritesTheFilesTheSupplementalAndTempsavedTexts) {
  ScratchDir dir;
  TextbaseBuilder builder("SAMPLE");
  TextSpec text;
  text.key1 = 5;
  text.number = 6;
  text.body = "Body";
  builder.add_text(text);
  builder.write(dir.path());
  builder.write_supplemental(dir.path());
  builder.write_tempsaved(dir.path(), "_01", text);
  const TextbaseFiles files = builder.build();
  for (const char* extension : TEXTBASE_EXTENSIONS) {
    EXPECT_EQ(dir.read_file(std::string("SAMPLE.") + extension), files.files.at(extension));
  }
  // The supplemental differs from the text file in file name only; its header still names SAMPLE.
  EXPECT_EQ(dir.read_file("BASEMEND.ORQ"), files.files.at("ORQ"));
  const std::optional<std::vector<uint8_t>> tempsaved = dir.read_file("SAMPLE._01");
  ASSERT_TRUE(tempsaved);
  formats::TextbaseHeader header;
  ASSERT_TRUE(formats::decode_textbase_header(*tempsaved, &header));
  EXPECT_EQ(header.version, 0x0101);
  const std::vector<uint8_t> record = encode_text_record(text);
  EXPECT_EQ(std::vector<uint8_t>(tempsaved->begin() + 18, tempsaved->end()), record);
  // The body has no zero byte and no references follow it, so the record ends in the 'y' of
  // "Body".
  EXPECT_NE(record.back(), 0) << "no terminator in a tempsaved text";
}

}  // namespace
}  // namespace orq::testing
