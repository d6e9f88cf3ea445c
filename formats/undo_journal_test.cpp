// Tests of the undo journal layout: CRC, header bytes, round trip, and the
// parse's stop at the first record that is cut, damaged or breaks a rule.
#include "formats/undo_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "testing/undo_journal_fixture.h"

namespace orq::formats {
namespace {

using orq::testing::UndoJournalBuilder;

std::optional<UndoJournal> parse(const std::vector<uint8_t>& bytes) {
  return parse_undo_journal(bytes.data(), bytes.size());
}

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// How many FILE and RANGE records a parse kept, and whether it dropped a tail.
struct Kept {
  size_t files;
  size_t ranges;
  bool tail_dropped;
  bool operator==(const Kept&) const = default;
};

Kept kept(const UndoJournal& j) { return {j.files.size(), j.ranges.size(), j.tail_dropped}; }

// Two files, three ranges, interleaved as an update writes them.
UndoJournalBuilder sample() {
  // Other tests count on this order: FILE, RANGE, FILE, RANGE, RANGE. The last two ranges end
  // exactly at their file's length: 0 + 7 = 7 and 99 + 1 = 100.
  return UndoJournalBuilder()
      .file("TB.ORQ", 100)
      .range(0, 18, "old header")
      .file("TB.TIX", 7)
      .range(1, 0, "1234567")
      .range(0, 99, "z");
}

TEST(Crc32, MatchesTheCheckValueAndContinues) {
  const std::vector<uint8_t> digits = bytes_of("123456789");
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits.
  EXPECT_EQ(crc32_ieee(digits.data(), digits.size()), 0xCBF43926u);
  EXPECT_EQ(crc32_ieee(digits.data(), 0), 0u);
  // Passing the CRC of the first four digits as the starting value must give the same result as
  // one pass over all nine.
  EXPECT_EQ(crc32_ieee(digits.data() + 4, 5, crc32_ieee(digits.data(), 4)), 0xCBF43926u);
}

TEST(UndoJournal, HeaderAndRecordLayout) {
  const std::vector<uint8_t> header = encode_undo_header(false);
  const std::vector<uint8_t> head = {'O', 'R', 'Q', 'U', 'N', 'D', 'O', 0x1A, 0x01, 0x00};
  ASSERT_EQ(header.size(), UNDO_HEADER_SIZE);
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 10), head);
  EXPECT_EQ(header[10], 0x00);
  EXPECT_EQ(header[11], 0xFF);
  uint32_t crc = 0;
  ASSERT_TRUE(get_u32(header, 12, &crc));
  // The CRC covers just the ten bytes before the state, which lets a commit rewrite the state
  // without touching the CRC.
  EXPECT_EQ(crc, crc32_ieee(head.data(), head.size()));
  // Committing changes only the state bytes.
  std::vector<uint8_t> committed = encode_undo_header(true);
  EXPECT_EQ(committed[10], 0x01);
  EXPECT_EQ(committed[11], 0xFE);
  // With the open state put back, the whole header must match again, CRC included.
  committed[10] = 0x00;
  committed[11] = 0xFF;
  EXPECT_EQ(committed, header);

  const std::vector<uint8_t> range = encode_undo_range(3, 0x0102030405060708, bytes_of("ab").data(), 2);
  // The body length 11 is 1 for the file number, 8 for the offset and 2 for the old bytes. Numbers
  // are stored low byte first, so the offset reads 8 down to 1.
  const std::vector<uint8_t> expected = {0x02, 11, 0, 0, 0, 3, 8, 7, 6, 5, 4, 3, 2, 1, 'a', 'b'};
  ASSERT_EQ(range.size(), expected.size() + 4);
  EXPECT_EQ(std::vector<uint8_t>(range.begin(), range.end() - 4), expected);
  ASSERT_TRUE(get_u32(range, expected.size(), &crc));
  // Kind and length are under the CRC as well as the body, so damage to either is noticed too.
  EXPECT_EQ(crc, crc32_ieee(range.data(), expected.size()));

  // The body length 10 is 1 for the number, 8 for the length before and 1 for the name; 0x1234 is
  // stored as 0x34, 0x12.
  const std::vector<uint8_t> file = encode_undo_file({0, 0x1234, "A"});
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end() - 4),
            (std::vector<uint8_t>{0x01, 10, 0, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 'A'}));
}

TEST(UndoJournal, RoundTrip) {
  for (bool committed : {false, true}) {
    const std::optional<UndoJournal> j = parse(sample().committed(committed).bytes());
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ(j->committed, committed);
    EXPECT_FALSE(j->tail_dropped);
    ASSERT_EQ(j->files.size(), 2u);
    EXPECT_EQ(j->files[0].number, 0);
    EXPECT_EQ(j->files[0].name, "TB.ORQ");
    EXPECT_EQ(j->files[0].length_before, 100u);
    EXPECT_EQ(j->files[1].number, 1);
    EXPECT_EQ(j->files[1].name, "TB.TIX");
    EXPECT_EQ(j->files[1].length_before, 7u);
    ASSERT_EQ(j->ranges.size(), 3u);
    EXPECT_EQ(j->ranges[0].file, 0);
    EXPECT_EQ(j->ranges[0].offset, 18u);
    EXPECT_EQ(j->ranges[0].old_bytes, bytes_of("old header"));
    EXPECT_EQ(j->ranges[1].file, 1);
    EXPECT_EQ(j->ranges[1].old_bytes, bytes_of("1234567"));
    EXPECT_EQ(j->ranges[2].offset, 99u);
    EXPECT_EQ(j->ranges[2].old_bytes, bytes_of("z"));
  }
  // A header with no records is a complete journal, not a cut one.
  const std::optional<UndoJournal> empty = parse(UndoJournalBuilder().bytes());
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(kept(*empty), (Kept{0, 0, false}));
}

TEST(UndoJournal, ACutTailKeepsTheWholeRecordsBeforeIt) {
  const UndoJournalBuilder builder = sample();
  const std::vector<uint8_t> whole = builder.bytes();
  const size_t last = builder.record_offsets().back();
  // The first cut falls exactly between two records, so nothing is left over and no tail is
  // reported. Each later cut leaves at least one byte of the last record, which must be reported
  // as a tail. The last record is the third range, so two files and two ranges remain either way.
  for (size_t cut = last; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::optional<UndoJournal> j = parse(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ(kept(*j), (Kept{2, 2, cut != last}));
  }
}

// A flipped byte anywhere in a record ends the journal just before it.
TEST(UndoJournal, AFlippedByteDropsItsRecordAndAllAfter) {
  const UndoJournalBuilder builder = sample();
  const std::vector<uint8_t> whole = builder.bytes();
  // Files and ranges kept when the parse stops at record i.
  const std::vector<Kept> before = {{0, 0, true}, {1, 0, true}, {1, 1, true}, {2, 1, true}, {2, 2, true}};
  const std::vector<size_t>& offsets = builder.record_offsets();
  for (size_t i = 0; i < offsets.size(); ++i) {
    // A record ends where the next one starts, and the last one ends with the journal.
    const size_t end = i + 1 < offsets.size() ? offsets[i + 1] : whole.size();
    for (size_t at = offsets[i]; at < end; ++at) {
      SCOPED_TRACE(at);
      std::vector<uint8_t> damaged = whole;
      // Flipping the lowest bit turns kind 1 into 0 and kind 2 into 3, both unknown. In the length
      // it moves the record's end, so the record is cut short or its CRC is looked for in the
      // wrong place; in the body or the CRC itself the two no longer agree.
      damaged[at] ^= 0x01;
      const std::optional<UndoJournal> j = parse(damaged);
      ASSERT_TRUE(j.has_value());
      // The parse does not look for a good record further on: damage in record 1, the first range,
      // loses the second file too, leaving one file and no ranges.
      EXPECT_EQ(kept(*j), before[i]);
    }
  }
}

TEST(UndoJournal, WhatIsNotAJournal) {
  const std::vector<uint8_t> good = sample().bytes();
  // Returns a changed copy, so each case differs from the good journal in the one byte named.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  // Version 2 with its CRC made right is still refused.
  std::vector<uint8_t> version2 = with(8, 2);
  version2[12] = version2[13] = version2[14] = version2[15] = 0;
  // UNDO_STATE_OFFSET serves as a length here: the ten bytes before the state are the ones under
  // the CRC. Without a matching CRC the refusal could come from the CRC check and would say
  // nothing about the version check.
  const uint32_t crc = crc32_ieee(version2.data(), UNDO_STATE_OFFSET);
  // The CRC is stored low byte first.
  for (int i = 0; i < 4; ++i) version2[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
      {"bad magic", with(0, 'o')},
      {"bad magic end", with(7, 0x1B)},
      {"version without its CRC", with(8, 2)},
      {"version 2", version2},
      {"bad header CRC", with(13, static_cast<uint8_t>(good[13] ^ 0x80))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(parse(c.bytes).has_value());
  }
}

TEST(UndoJournal, ATornStateWriteCountsAsOpen) {
  // Only state 1 with check 0xFE counts as committed. The pairs 1, 0xFF and 0, 0xFE are a commit
  // of which one byte reached the disk. The pairs 2, 0xFD and 0xFF, 0x00 are proper complements
  // but hold no known state.
  const struct {
    uint8_t state;
    uint8_t check;
    bool committed;
  } cases[] = {{0, 0xFF, false}, {1, 0xFE, true}, {1, 0xFF, false}, {0, 0xFE, false},
               {2, 0xFD, false}, {0, 0, false},   {0xFF, 0x00, false}};
  for (const auto& c : cases) {
    // Packs both bytes into one number for the trace: state 1 with check 0xFE shows as 510.
    SCOPED_TRACE(static_cast<int>(c.state) * 256 + c.check);
    std::vector<uint8_t> b = sample().bytes();
    b[10] = c.state;
    b[11] = c.check;
    const std::optional<UndoJournal> j = parse(b);
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ(j->committed, c.committed);
    // The state bytes have no say in which records are kept: all five are read in every case.
    EXPECT_EQ(kept(*j), (Kept{2, 3, false}));
  }
}

// Each case adds one record that breaks a rule after a good FILE record of
// 10 bytes; the good records after it are dropped with it.
TEST(UndoJournal, ARecordThatBreaksARuleEndsTheJournal) {
  // Takes the number as given, so a case can break the numbering order.
  auto file_body = [](uint8_t number, uint64_t length, std::string_view name) {
    std::vector<uint8_t> body{number};
    put_u64(body, length);
    body.insert(body.end(), name.begin(), name.end());
    return body;
  };
  // Takes the offset and count as given; a count of 0 leaves just the 9 bytes of file number and
  // offset.
  auto range_body = [](uint8_t file, uint64_t offset, size_t count) {
    std::vector<uint8_t> body{file};
    put_u64(body, offset);
    body.insert(body.end(), count, 'x');
    return body;
  };
  // File "A" is 10 bytes long, so 8 + 3 = 11 is one too many. UINT64_MAX + 2 wraps to 1, which a
  // check on the plain sum would let through. The two unknown kinds carry a body that would be a
  // valid range, so the kind alone is wrong. The name with NUL is given its size of 3, since a
  // view made from the bare literal would stop at "B".
  const struct {
    const char* what;
    uint8_t kind;
    std::vector<uint8_t> body;
  } cases[] = {
      {"unknown kind 0", 0, range_body(0, 0, 1)},
      {"unknown kind 3", 3, range_body(0, 0, 1)},
      {"range before its file", UNDO_KIND_RANGE, range_body(1, 0, 1)},
      {"range past length before", UNDO_KIND_RANGE, range_body(0, 8, 3)},
      {"range starting past length before", UNDO_KIND_RANGE, range_body(0, 11, 1)},
      {"range offset wrapping around", UNDO_KIND_RANGE, range_body(0, UINT64_MAX, 2)},
      {"range without old bytes", UNDO_KIND_RANGE, range_body(0, 0, 0)},
      {"range body too short", UNDO_KIND_RANGE, std::vector<uint8_t>(5, 0)},
      {"file numbered out of order", UNDO_KIND_FILE, file_body(2, 5, "B")},
      {"file numbered again", UNDO_KIND_FILE, file_body(0, 5, "B")},
      {"same name twice", UNDO_KIND_FILE, file_body(1, 5, "A")},
      {"empty name", UNDO_KIND_FILE, file_body(1, 5, "")},
      {"name .", UNDO_KIND_FILE, file_body(1, 5, ".")},
      {"name ..", UNDO_KIND_FILE, file_body(1, 5, "..")},
      {"name with /", UNDO_KIND_FILE, file_body(1, 5, "d/B")},
      {"name with \\", UNDO_KIND_FILE, file_body(1, 5, "d\\B")},
      {"name with NUL", UNDO_KIND_FILE, file_body(1, 5, std::string_view("B\0C", 3))},
      {"name of 256 bytes", UNDO_KIND_FILE, file_body(1, 5, std::string(256, 'n'))},
      {"file body too short", UNDO_KIND_FILE, std::vector<uint8_t>(9, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> b =
        UndoJournalBuilder().file("A", 10).record(c.kind, c.body).file("C", 1).range(0, 0, "x").bytes();
    const std::optional<UndoJournal> j = parse(b);
    ASSERT_TRUE(j.has_value());
    // Only "A" is left, although the records after the bad one are put there as good ones.
    EXPECT_EQ(kept(*j), (Kept{1, 0, true}));
  }
  // The edges that are allowed.
  const std::optional<UndoJournal> edges = parse(UndoJournalBuilder()
                                                     .file("A", 10)
                                                     .range(0, 9, "x")
                                                     .range(0, 0, "0123456789")
                                                     .file(std::string(255, 'n'), 0)
                                                     .file("...", 0)
                                                     .bytes());
  ASSERT_TRUE(edges.has_value());
  // Both ranges end at 10, the length of "A": 9 + 1 and 0 + 10. A name of 255 bytes is the longest
  // allowed, "..." is neither "." nor "..", and a file may have been empty before the update.
  EXPECT_EQ(kept(*edges), (Kept{3, 2, false}));
}

TEST(UndoJournal, FileNumbersEndAt254) {
  UndoJournalBuilder builder;
  // Makes F0 to F255, one more than fit: F0 to F254 take the numbers 0 to 254, and F255 becomes
  // the dropped tail.
  for (int i = 0; i < 256; ++i) builder.file("F" + std::to_string(i), 1);
  const std::optional<UndoJournal> j = parse(builder.bytes());
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ(j->files.size(), UNDO_MAX_FILES);
  EXPECT_EQ(j->files.back().number, 254);
  EXPECT_TRUE(j->tail_dropped);
}

}  // namespace
}  // namespace orq::formats
