// The text store: the version chain after one and after two replacements,
// placement into free extents, the checks of chain records and short writes.
#include "basemend/text_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using testing::MemoryTextbase;
using testing::TextbaseBuilder;
using testing::TextSpec;

// The value is free to choose: store_version copies it into the index entry and does not compare
// it with the record's own stamp.
constexpr uint16_t DATE = 0x3A21;

// The key follows from the number, so texts with different numbers have different keys: text 6
// gets 0x1006.
TextSpec text(uint16_t number, std::string body) {
  TextSpec spec;
  spec.key1 = 0x1000u + number;
  spec.number = number;
  spec.body = std::move(body);
  return spec;
}

// The encoded record ends before its terminator, as store_version expects; stored() adds the tail
// for comparisons with the file.
std::vector<uint8_t> record_of(uint16_t number, std::string body) {
  return testing::encode_text_record(text(number, std::move(body)));
}

struct Store {
  explicit Store(const testing::TextbaseFiles& files)
      : textbase(testing::memory_textbase(files)),
        store(make_text_store(textbase.file("ORQ"), textbase.file("TIX"), textbase.file("FTX"))) {}

  const std::vector<uint8_t>& orq() const { return textbase.bytes("ORQ"); }

  // Reads through the store's own EntryFile, so the length it keeps is tested along with the
  // entry. An absent entry comes back with all fields 0, which looks the same as an entry of
  // zeros.
  TextIndexEntry entry(uint16_t n) {
    std::optional<std::vector<uint8_t>> bytes;
    EXPECT_FALSE(read_entry(store.index, n, &bytes));
    if (!bytes) return {};
    return decode_text_index_entry(*bytes);
  }

  // There is no range check: offset + size must lie within the text file.
  std::vector<uint8_t> at(uint32_t offset, size_t size) const {
    return {orq().begin() + offset, orq().begin() + offset + static_cast<long>(size)};
  }

  std::vector<uint8_t> marker_at(uint32_t offset) const { return at(offset, 4); }

  // Must stay declared before store: members are initialised in this order, and store takes
  // pointers to the files that textbase holds.
  MemoryTextbase textbase;
  TextStore store;
};

// The number is stored low byte first, so marker(TAG_PREVIOUS, 6) is FE 92 06 00.
std::vector<uint8_t> marker(uint8_t tag, uint16_t number) {
  return {0xFE, tag, static_cast<uint8_t>(number & 0xFF), static_cast<uint8_t>(number >> 8)};
}

// The four zeros are written out instead of using STORED_VERSION_TAIL, so a change of that
// constant makes the comparisons fail.
std::vector<uint8_t> stored(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> bytes = record;
  bytes.insert(bytes.end(), 4, 0);
  return bytes;
}

TEST(TextStore, VersionChainAfterOneAndTwoReplacements) {
  const testing::TextbaseFiles files =
      TextbaseBuilder("TB").add_text(text(5, "other")).add_text(text(6, "first")).build();
  Store s(files);
  const testing::TextPlacement first = files.placement.at(6);
  const std::vector<uint8_t> free_before = s.textbase.bytes("FTX");

  // One replacement: the old current version becomes the previous one.
  const std::vector<uint8_t> second = record_of(6, "second version");
  // There is no free gap in this textbase, so the new version must start at the old end of the
  // file.
  const uint32_t second_at = static_cast<uint32_t>(s.orq().size());
  ASSERT_FALSE(store_version(s.store, second, 6, DATE));
  EXPECT_EQ(s.marker_at(first.offset), marker(TAG_PREVIOUS, 6));
  EXPECT_EQ(s.at(second_at, second.size() + 4), stored(second));
  EXPECT_EQ(s.orq().size(), second_at + second.size() + 4);
  TextIndexEntry entry = s.entry(6);
  EXPECT_EQ(entry.number, 6);
  EXPECT_EQ(entry.current_offset, second_at);
  EXPECT_EQ(entry.current_length, second.size());
  EXPECT_EQ(entry.date_word, DATE);
  EXPECT_EQ(entry.previous_offset, first.offset);
  EXPECT_EQ(entry.previous_length, first.length);
  // The list is saved only to make it comparable with the FTX bytes taken before the replacement.
  ASSERT_FALSE(save_free_list(s.store.free_space));
  EXPECT_EQ(s.textbase.bytes("FTX"), free_before) << "nothing is freed the first time";

  // Two replacements: the first version is retired and its extent freed.
  const std::vector<uint8_t> third = record_of(6, "third");
  // The bodies "first" and "third" have the same length, but the freed extent counts the record
  // without its tail. It is four bytes too short for the new version, which therefore goes to the
  // end again.
  const uint32_t third_at = static_cast<uint32_t>(s.orq().size());
  ASSERT_FALSE(store_version(s.store, third, 6, DATE + 1));
  EXPECT_EQ(s.marker_at(first.offset), marker(TAG_RETIRED, 6));
  EXPECT_EQ(s.marker_at(second_at), marker(TAG_PREVIOUS, 6));
  EXPECT_EQ(s.at(third_at, third.size() + 4), stored(third));
  entry = s.entry(6);
  EXPECT_EQ(entry.current_offset, third_at);
  EXPECT_EQ(entry.current_length, third.size());
  EXPECT_EQ(entry.date_word, DATE + 1);
  EXPECT_EQ(entry.previous_offset, second_at);
  EXPECT_EQ(entry.previous_length, second.size());
  ASSERT_EQ(s.store.free_space.entries.size(), 10u);
  // The freed extent has the offset and length that the index entry held for the previous version,
  // so the four tail bytes are not part of it.
  EXPECT_EQ(s.store.free_space.entries[0].offset, first.offset);
  EXPECT_EQ(s.store.free_space.entries[0].length, first.length);
  // The other text is untouched.
  EXPECT_EQ(s.marker_at(files.placement.at(5).offset), marker(TAG_CURRENT, 5));
}

// Here the builder makes the previous version, not an earlier store_version call, so a single
// replacement has to move both old records along the chain.
TEST(TextStore, ReplacingATextWithAPreviousVersionRetiresIt) {
  TextSpec spec = text(6, "current");
  spec.previous_body = "previous";
  const testing::TextbaseFiles files = TextbaseBuilder("TB").add_text(spec).build();
  Store s(files);
  const testing::TextPlacement placed = files.placement.at(6);
  ASSERT_FALSE(store_version(s.store, record_of(6, "newest"), 6, DATE));
  EXPECT_EQ(s.marker_at(placed.previous_offset), marker(TAG_RETIRED, 6));
  EXPECT_EQ(s.marker_at(placed.offset), marker(TAG_PREVIOUS, 6));
  EXPECT_EQ(s.entry(6).previous_offset, placed.offset);
  // Stops the test before entries[0] is read from an empty list.
  ASSERT_FALSE(s.store.free_space.entries.empty());
  EXPECT_EQ(s.store.free_space.entries[0].offset, placed.previous_offset);
  EXPECT_EQ(s.store.free_space.entries[0].length, placed.previous_length);
}

TEST(TextStore, ANewTextBeyondTheIndexExtendsItWithZeroEntries) {
  const testing::TextbaseFiles files = TextbaseBuilder("TB").add_text(text(6, "six")).build();
  Store s(files);
  const std::vector<uint8_t> tix_before = s.textbase.bytes("TIX");
  // The index holds entries 0 to 6, which is 18 + 112 = 130 bytes.
  ASSERT_EQ(tix_before.size(), 18u + 7 * 16);
  const std::vector<uint8_t> record = record_of(10, "ten");
  const uint32_t end = static_cast<uint32_t>(s.orq().size());
  ASSERT_FALSE(store_version(s.store, record, 10, DATE));
  const std::vector<uint8_t>& tix = s.textbase.bytes("TIX");
  ASSERT_EQ(tix.size(), 18u + 11 * 16);
  // Entries 7 to 9 are the hole, bytes 130 to 177, and must be zeros. Entry 10 fills bytes 178 to
  // 193, which makes the new size 194.
  EXPECT_TRUE(std::equal(tix_before.begin(), tix_before.end(), tix.begin()));
  EXPECT_TRUE(std::all_of(tix.begin() + 18 + 7 * 16, tix.begin() + 18 + 10 * 16,
                          [](uint8_t b) { return b == 0; }));
  const TextIndexEntry entry = s.entry(10);
  EXPECT_EQ(entry.number, 10);
  EXPECT_EQ(entry.current_offset, end);
  // Entry 10 was absent, so there was no chain to move and the previous fields keep their zero
  // defaults.
  EXPECT_EQ(entry.previous_offset, 0u);
  EXPECT_EQ(entry.previous_length, 0);
}

TEST(TextStore, UsesAFreeExtentWholeOrSplitsIt) {
  struct Case {
    const char* what;
    size_t length;  // of the record
    bool whole;     // length + 4 fills the extent
  };
  // The gap of 40 free bytes lies right behind the header, at offset 18.
  const size_t header = record_of(7, "").size();
  // A record of 36 bytes and its tail of 4 fill the gap of 40. The second record takes header + 6
  // bytes, so the header must stay below 34 bytes for a remainder to be left.
  const Case cases[] = {{"exactly length + 4", 40 - 4, true},
                        {"larger: split, remainder zeroed", header + 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TextbaseFiles files =
        TextbaseBuilder("TB").free_gap(40).add_text(text(6, "six")).build();
    // Retired bytes in the free extent, so that the zero fill shows.
    std::fill(files.files["ORQ"].begin() + 18, files.files["ORQ"].begin() + 58, 0xEE);
    Store s(files);
    const size_t size_before = s.orq().size();
    const std::vector<uint8_t> record = record_of(7, std::string(c.length - header, 'x'));
    ASSERT_FALSE(store_version(s.store, record, 7, DATE));
    // An unchanged size shows that the version went into the gap and was not appended.
    EXPECT_EQ(s.orq().size(), size_before);
    EXPECT_EQ(s.entry(7).current_offset, 18u);
    EXPECT_EQ(s.at(18, record.size() + 4), stored(record));
    const uint32_t rest_at = static_cast<uint32_t>(18 + record.size() + 4);
    if (c.whole) {
      EXPECT_EQ(rest_at, 58u);
      // An extent used up whole leaves a slot of offset 0 and length 0 in the list.
      EXPECT_EQ(s.store.free_space.entries[0].offset, 0u);
      EXPECT_EQ(s.store.free_space.entries[0].length, 0u);
    } else {
      EXPECT_EQ(s.store.free_space.entries[0].offset, rest_at);
      EXPECT_EQ(s.store.free_space.entries[0].length, 58 - rest_at);
      // The gap was filled with 0xEE, so zeros here can only come from the fill of the remainder.
      EXPECT_EQ(s.at(rest_at, 58 - rest_at), std::vector<uint8_t>(58 - rest_at, 0));
    }
  }
}

TEST(TextStore, AChainRecordThatDoesNotMatchIsATextbaseError) {
  struct Case {
    const char* what;
    bool previous;  // damage the previous version instead of the current one
    size_t byte;    // 0: 0xFE, 1: marker, 2: number
    uint8_t value;
  };
  // The first three cases fail in the check of the current record. In the last two that record
  // passes and is marked as previous, and the error comes from the check of the previous one.
  const Case cases[] = {{"current without 0xFE", false, 0, 0x00},
                        {"current with the previous marker", false, 1, TAG_PREVIOUS},
                        {"current of another text", false, 2, 7},
                        {"previous with the current marker", true, 1, TAG_CURRENT},
                        {"previous of another text", true, 2, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextSpec spec = text(6, "current");
    spec.previous_body = "previous";
    testing::TextbaseFiles files = TextbaseBuilder("TB").add_text(spec).build();
    const testing::TextPlacement placed = files.placement.at(6);
    // The byte is changed in the built files before the Store is made from them. Byte 2 is the low
    // byte of the number, so the value 7 turns the record into one of text 7.
    files.files["ORQ"][(c.previous ? placed.previous_offset : placed.offset) + c.byte] = c.value;
    Store s(files);
    const MaybeError error = store_version(s.store, record_of(6, "newest"), 6, DATE);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_TEXTBASE_ERROR});
  }
}

TEST(TextStore, RefusesTextNumbersBeyondTheIndexReach) {
  Store s(TextbaseBuilder("TB").add_text(text(6, "six")).build());
  // Entry 4095 would lie at 18 + 4095 x 16 = 65538, beyond 16 bits; entry 4094 lies at 65522.
  const MaybeError error =
      store_version(s.store, record_of(MAX_TEXT_NUMBER + 1, "x"), MAX_TEXT_NUMBER + 1, DATE);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_TEXTBASE_ERROR});
  // The index keeps its seven entries, so the refusal came before any write to it.
  EXPECT_EQ(s.textbase.bytes("TIX").size(), 18u + 7 * 16);
}

// Replaces text 6 (which has a previous version) into a split free extent,
// so that every kind of write to the text file and the index happens.
MaybeError replace_once(Store& s) {
  return store_version(s.store, record_of(6, "newest"), 6, DATE);
}

// The previous version makes both marker rewrites happen, and the gap of 100 bytes is larger than
// the new version needs, so a remainder is left to zero.
testing::TextbaseFiles chain_fixture() {
  TextSpec spec = text(6, "current");
  spec.previous_body = "previous";
  return TextbaseBuilder("TB").free_gap(100).add_text(spec).build();
}

TEST(TextStore, EveryShortWriteIsTheDiskFullError) {
  for (const char* extension : {"ORQ", "TIX"}) {
    Store clean(chain_fixture());
    ASSERT_FALSE(replace_once(clean));
    // A run without faults counts the writes to the file, so the loop below covers each of them
    // even when their number changes.
    const int writes = clean.textbase.file(extension).writes();
    // Without this check, a count of 0 would let the loop pass without testing anything.
    ASSERT_GT(writes, 0);
    for (int nth = 1; nth <= writes; ++nth) {
      SCOPED_TRACE(::testing::Message() << extension << " write " << nth);
      // Each round needs a fresh store, since a failed replacement can leave markers, free list
      // and index partly changed.
      Store s(chain_fixture());
      s.textbase.file(extension).fail_writes_from(nth, 28);
      const MaybeError error = replace_once(s);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_DISK_FULL});
    }
  }
}

}  // namespace
}  // namespace orq::basemend
