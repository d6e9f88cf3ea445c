// Entry files: reading entries, writing them inside and beyond the end of
// the file, the zero fill of holes and the 16-bit reach of positions.
#include "basemend/entry_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/memory_file.h"
#include "testing/textbase_header_fixture.h"

namespace orq::basemend {
namespace {

using testing::MemoryFile;

// An entry file of `entries` entries of `size` bytes, entry n filled with
// the byte n + 1, plus `extra` stray bytes behind them.
std::vector<uint8_t> entry_file_bytes(uint16_t size, int entries, int extra = 0) {
  std::vector<uint8_t> bytes = testing::make_textbase_header("TB", 0x0101, 1);
  for (int n = 0; n < entries; ++n) bytes.insert(bytes.end(), size, static_cast<uint8_t>(n + 1));
  bytes.insert(bytes.end(), extra, 0xEE);
  return bytes;
}

TEST(EntryFile, ReadsPresentAndAbsentEntries) {
  struct Case {
    uint16_t size;
    int entries;
    int extra;
    uint16_t n;
    bool present;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {16, 3, 0, 0, true, std::vector<uint8_t>(16, 1)},
      {16, 3, 0, 2, true, std::vector<uint8_t>(16, 3)},
      {16, 3, 0, 3, false, {}},
      {6, 2, 0, 1, true, std::vector<uint8_t>(6, 2)},
      // An entry cut by the end of the file: its bytes, then zeros.
      {6, 2, 4, 2, true, {0xEE, 0xEE, 0xEE, 0xEE, 0, 0}},
      {6, 0, 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " n " << c.n);
    MemoryFile file(entry_file_bytes(c.size, c.entries, c.extra));
    EntryFile entries = make_entry_file(file, c.size);
    std::optional<std::vector<uint8_t>> entry;
    ASSERT_FALSE(read_entry(entries, c.n, &entry));
    ASSERT_EQ(entry.has_value(), c.present);
    if (c.present) {
      EXPECT_EQ(*entry, c.expected);
    }
  }
}

TEST(EntryFile, WritesEntriesAndFillsHolesWithZeros) {
  struct Case {
    const char* what;
    uint16_t size;
    int entries;
    int extra;  // stray bytes: a length that is not a whole number of entries
    uint16_t n;
  };
  const Case cases[] = {
      {"inside the file", 16, 4, 0, 2},          {"at the end", 16, 4, 0, 4},
      {"beyond the end", 16, 4, 0, 9},           {"beyond a ragged end", 6, 2, 4, 5},
      {"right behind a ragged end", 6, 2, 4, 3}, {"over a ragged end", 6, 2, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> before = entry_file_bytes(c.size, c.entries, c.extra);
    MemoryFile file(before);
    EntryFile entries = make_entry_file(file, c.size);
    const std::vector<uint8_t> entry(c.size, 0xA5);
    ASSERT_FALSE(write_entry(entries, c.n, entry));

    const size_t position = 18 + static_cast<size_t>(c.n) * c.size;
    std::vector<uint8_t> expected = before;
    if (expected.size() < position) expected.resize(position, 0);
    if (expected.size() < position + c.size) expected.resize(position + c.size, 0);
    std::copy(entry.begin(), entry.end(), expected.begin() + static_cast<long>(position));
    EXPECT_EQ(file.data(), expected);

    // The kept length follows the write: the entry reads back, the next
    // entry behind a new end is absent.
    std::optional<std::vector<uint8_t>> read;
    ASSERT_FALSE(read_entry(entries, c.n, &read));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, entry);
    if (position + c.size >= before.size()) {
      ASSERT_FALSE(read_entry(entries, static_cast<uint16_t>(c.n + 1), &read));
      EXPECT_FALSE(read.has_value());
    }
  }
}

// Several entries written one after another around a ragged end: every
// entry written stays as written, whatever is written behind it later.
TEST(EntryFile, LaterWritesNeverZeroAnEarlierEntry) {
  struct Case {
    const char* what;
    int entries;
    int extra;
    std::vector<uint16_t> order;
  };
  const Case cases[] = {
      {"over the ragged end, then behind it", 2, 4, {2, 3}},
      {"over the ragged end, then far behind it", 2, 4, {2, 6}},
      // An entry written inside the file must not shorten the kept length.
      {"behind the ragged end, then over it", 2, 4, {3, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> expected = entry_file_bytes(6, c.entries, c.extra);
    MemoryFile file(expected);
    EntryFile entries = make_entry_file(file, KEYWORD_LIST_INDEX_ENTRY_SIZE);
    for (uint16_t n : c.order) {
      const std::vector<uint8_t> entry(6, static_cast<uint8_t>(0xA0 + n));
      ASSERT_FALSE(write_entry(entries, n, entry));
      // The hole between the file's end and an entry behind it is zeros.
      const size_t position = 18 + static_cast<size_t>(n) * 6;
      if (position >= expected.size()) expected.resize(position, 0);
      if (expected.size() < position + 6) expected.resize(position + 6, 0);
      std::copy(entry.begin(), entry.end(), expected.begin() + static_cast<long>(position));
    }
    EXPECT_EQ(file.data(), expected);
  }
}

TEST(EntryFile, RefusesNumbersWhosePositionLeavesSixteenBits) {
  MemoryFile file(entry_file_bytes(16, 1));
  EntryFile entries = make_entry_file(file, TEXT_INDEX_ENTRY_SIZE);
  EXPECT_TRUE(entry_in_reach(TEXT_INDEX_ENTRY_SIZE, MAX_TEXT_NUMBER));
  EXPECT_FALSE(entry_in_reach(TEXT_INDEX_ENTRY_SIZE, MAX_TEXT_NUMBER + 1));
  EXPECT_TRUE(entry_in_reach(KEYWORD_LIST_INDEX_ENTRY_SIZE, (65535 - 18) / 6));
  EXPECT_FALSE(entry_in_reach(KEYWORD_LIST_INDEX_ENTRY_SIZE, (65535 - 18) / 6 + 1));

  const std::vector<uint8_t> entry(16, 1);
  const MaybeError error = write_entry(entries, MAX_TEXT_NUMBER + 1, entry);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_TEXTBASE_ERROR});
  EXPECT_EQ(file.data().size(), 18u + 16u);
  ASSERT_FALSE(write_entry(entries, MAX_TEXT_NUMBER, entry));
  EXPECT_EQ(file.data().size(), 18u + 16u * (MAX_TEXT_NUMBER + 1u));
}

TEST(EntryFile, ShortWritesAreTheDiskFullError) {
  // Every write of an entry written far beyond the end: the entry itself
  // and each block of the zero fill.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    MemoryFile file(entry_file_bytes(6, 1));
    file.fail_writes_from(nth, 28);  // ENOSPC
    EntryFile entries = make_entry_file(file, 6);
    const MaybeError error = write_entry(entries, 3, std::vector<uint8_t>(6, 7));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_DISK_FULL});
  }
}

TEST(EntryFile, CountsWholeEntries) {
  struct Case {
    int entries;
    int extra;
    uint32_t count;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{5, 0, 5}, Case{5, 15, 5}, Case{0, 15, 0}}) {
    MemoryFile file(entry_file_bytes(16, c.entries, c.extra));
    EntryFile entries = make_entry_file(file, 16);
    uint32_t count = 99;
    ASSERT_FALSE(entry_count(entries, &count));
    EXPECT_EQ(count, c.count);
  }
}

TEST(TextIndexEntry, EncodesLittleEndianFields) {
  const TextIndexEntry entry{0x0102, 0x03040506, 0x0708, 0x090A, 0x0B0C0D0E, 0x0F10};
  const auto bytes = encode_text_index_entry(entry);
  const std::array<uint8_t, 16> expected = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x08, 0x07,
                                            0x0A, 0x09, 0x0E, 0x0D, 0x0C, 0x0B, 0x10, 0x0F};
  EXPECT_EQ(bytes, expected);
  const TextIndexEntry back = decode_text_index_entry(bytes);
  EXPECT_EQ(encode_text_index_entry(back), expected);
}

}  // namespace
}  // namespace orq::basemend
