// Free-space lists: loading, freeing with merging of neighbours, best-fit
// allocation with the zero fill of split text extents, saving, and the
// 16-bit limit of the free-space file.
#include "basemend/free_space.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/byte_order.h"
#include "testing/memory_file.h"
#include "testing/textbase_header_fixture.h"

namespace orq::basemend {
namespace {

using testing::MemoryFile;
using Extents = std::vector<std::pair<uint32_t, uint32_t>>;

// Builds a whole free-space file image. The header comes first because load_free_list starts
// reading entries at FREE_AREA_OFFSET; each entry then takes 8 bytes, offset before length.
std::vector<uint8_t> free_file_bytes(const Extents& extents) {
  std::vector<uint8_t> bytes = testing::make_textbase_header("TB", 0x0200, 1);
  for (const auto& [offset, length] : extents) {
    formats::put_u32(bytes, offset);
    formats::put_u32(bytes, length);
  }
  return bytes;
}

// Copies every slot, unused ones too, so that a comparison also checks which slot an extent landed
// in.
Extents extents_of(const FreeList& list) {
  Extents out;
  for (const FreeExtent& extent : list.entries) out.emplace_back(extent.offset, extent.length);
  return out;
}

// Pads the expected list with unused slots, because free_slot grows a list by FREE_LIST_GROWTH at
// once: one entry and no unused slot gives 11 slots, an empty list gives 10.
Extents with_zero_slots(Extents extents, size_t size) {
  extents.resize(size, {0, 0});
  return extents;
}

// Each case starts from a list that is not loaded yet, so free_extent reads it from the file
// first. In the case between two extents, freeing 100..104 first absorbs {105, 20} and clears its
// slot (5 + 20 = 25), then adds 25 to {50, 50}, which ends at 100, giving {50, 75}.
TEST(FreeList, FreeingMergesWithNeighbours) {
  struct Case {
    const char* what;
    Extents before;
    uint32_t offset;
    uint32_t length;
    Extents after;
  };
  const Case cases[] = {
      {"no neighbour, first unused slot",
       {{100, 10}, {0, 0}, {0, 0}},
       200,
       5,
       {{100, 10}, {200, 5}, {0, 0}}},
      {"only a neighbour behind", {{300, 7}, {105, 20}}, 100, 5, {{300, 7}, {100, 25}}},
      {"only a neighbour in front", {{300, 7}, {50, 50}}, 100, 5, {{300, 7}, {50, 55}}},
      {"between two: all three in the one in front",
       {{105, 20}, {50, 50}},
       100,
       5,
       {{0, 0}, {50, 75}}},
      {"first of two neighbours in front wins", {{90, 10}, {95, 5}}, 100, 5, {{90, 15}, {95, 5}}},
      {"no unused slot: ten new ones", {{10, 1}}, 200, 5, with_zero_slots({{10, 1}, {200, 5}}, 11)},
      {"empty list", {}, 200, 5, with_zero_slots({{200, 5}}, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file(free_file_bytes(c.before));
    FreeList list = make_keyword_list_free_list(file);
    // A MaybeError converts to true when it holds an error, so ASSERT_FALSE means success
    // throughout these tests.
    ASSERT_FALSE(free_extent(list, c.offset, c.length));
    EXPECT_EQ(extents_of(list), c.after);
  }
}

// For a request of 25, the extent of 50 is taken first, 20 is too small and 30 replaces 50. The
// split returns 300 and leaves {325, 5}. A keyword list has no data file, so these splits change
// the list only.
TEST(FreeList, AllocatesTheBestFit) {
  struct Case {
    const char* what;
    Extents before;
    uint32_t size;
    uint32_t offset;
    Extents after;
  };
  const Case cases[] = {
      {"smallest that is large enough",
       {{100, 50}, {200, 20}, {300, 30}},
       25,
       300,
       {{100, 50}, {200, 20}, {325, 5}}},
      {"exact fit clears the entry",
       {{100, 50}, {200, 20}, {300, 30}},
       20,
       200,
       {{100, 50}, {0, 0}, {300, 30}}},
      {"first of equal lengths", {{100, 30}, {200, 30}}, 10, 100, {{110, 20}, {200, 30}}},
      {"an exact fit ends the search",
       {{100, 50}, {200, 10}, {300, 10}},
       10,
       200,
       {{100, 50}, {0, 0}, {300, 10}}},
      {"none large enough", {{100, 5}, {200, 9}}, 10, 0, {{100, 5}, {200, 9}}},
      {"a slot at offset 0 is unused", {{0, 40}}, 10, 0, {{0, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file(free_file_bytes(c.before));
    FreeList list = make_keyword_list_free_list(file);
    // Starts at 1, so the 0 expected when nothing fits has to be written by the call.
    uint32_t offset = 1;
    ASSERT_FALSE(allocate_extent(list, c.size, &offset));
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(extents_of(list), c.after);
  }
}

// Taking 12 bytes from {20, 30} returns 20 and leaves {32, 18}, so exactly bytes 32 to 49 become
// zero. The 0xEE filling shows a write outside that range, including one into the 12 bytes handed
// out.
TEST(FreeList, SplittingATextExtentZeroesItsRemainder) {
  MemoryFile file(free_file_bytes({{20, 30}, {60, 8}}));
  MemoryFile text(std::vector<uint8_t>(80, 0xEE));
  FreeList list = make_text_free_list(file, text);
  uint32_t offset = 0;
  ASSERT_FALSE(allocate_extent(list, 12, &offset));
  EXPECT_EQ(offset, 20u);
  for (size_t i = 0; i < text.data().size(); ++i) {
    const bool zeroed = i >= 32 && i < 50;
    EXPECT_EQ(text.data()[i], zeroed ? 0 : 0xEE) << "at " << i;
  }
  // An exact fit writes nothing.
  const std::vector<uint8_t> before = text.data();
  // The list now holds {32, 18} and {60, 8}. The exact fit at 60 wins although the larger extent
  // comes first, and with no remainder there is nothing to fill.
  ASSERT_FALSE(allocate_extent(list, 8, &offset));
  EXPECT_EQ(offset, 60u);
  EXPECT_EQ(text.data(), before);
}

// In the first case the exact fit clears {200, 20}; the two kept entries need 16 bytes, but the
// file's entry area has 24, so the last 8 are written as zeros. In the second, the list grows to
// ten slots in memory and only the two used ones reach the file.
TEST(FreeList, SavingKeepsUsedEntriesInOrderAndNeverShrinks) {
  struct Case {
    const char* what;
    Extents before;
    uint32_t allocate;  // 0: none
    Extents freed;
    Extents saved;  // the entry area after saving
  };
  const Case cases[] = {
      {"a list that shrank leaves zeros behind",
       {{100, 10}, {200, 20}, {300, 30}},
       20,
       {},
       {{100, 10}, {300, 30}, {0, 0}}},
      {"a list that grew writes only its used entries",
       {},
       0,
       {{500, 4}, {600, 4}},
       {{500, 4}, {600, 4}}},
      {"unchanged", {{100, 10}}, 0, {}, {{100, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file(free_file_bytes(c.before));
    FreeList list = make_keyword_list_free_list(file);
    uint32_t offset = 0;
    // The unchanged case makes neither call, so its list is never loaded and save_free_list
    // returns without writing.
    if (c.allocate != 0) {
      ASSERT_FALSE(allocate_extent(list, c.allocate, &offset));
    }
    for (const auto& [at, length] : c.freed) {
      ASSERT_FALSE(free_extent(list, at, length));
    }
    ASSERT_FALSE(save_free_list(list));
    // Compares the whole file, which also shows that saving leaves the header in front of the
    // entries alone.
    EXPECT_EQ(file.data(), free_file_bytes(c.saved));
    EXPECT_FALSE(list.loaded);
  }
}

TEST(FreeList, SavingAListNeverLoadedWritesNothing) {
  MemoryFile file(free_file_bytes({{100, 10}}));
  FreeList list = make_keyword_list_free_list(file);
  ASSERT_FALSE(save_free_list(list));
  EXPECT_EQ(file.writes(), 0);
}

// At 65535 bytes the entry area is 65517 bytes, which holds 8189 whole entries; the 5 bytes left
// over are ignored. One byte more is already refused.
TEST(FreeList, RefusesAFreeSpaceFileLongerThan65535Bytes) {
  for (size_t length : {size_t{65535}, size_t{65536}, size_t{70000}}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> bytes = free_file_bytes({});
    bytes.resize(length, 0);
    MemoryFile file(bytes);
    FreeList list = make_keyword_list_free_list(file);
    const MaybeError error = load_free_list(list);
    if (length <= MAX_FREE_SPACE_FILE_LENGTH) {
      EXPECT_FALSE(error);
      EXPECT_EQ(list.entries.size(), (length - 18) / 8);
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_TEXTBASE_ERROR});
      uint32_t offset = 0;
      // The refused load leaves the list not loaded, so both calls try to load it again and pass
      // on the error.
      EXPECT_TRUE(allocate_extent(list, 4, &offset));
      EXPECT_TRUE(free_extent(list, 100, 4));
    }
  }
}

// The extents lie 10 apart and are 5 long, so no two of them touch and every slot is used. A
// further extent can be kept only by merging.
TEST(FreeList, AFullListDropsAnExtentRatherThanOutgrowItsFile) {
  Extents full;
  for (uint32_t i = 0; i < MAX_FREE_ENTRIES; ++i) full.emplace_back(1000 + 10 * i, 5);
  MemoryFile file(free_file_bytes(full));
  FreeList list = make_keyword_list_free_list(file);
  ASSERT_FALSE(free_extent(list, 500, 5));   // no neighbour, no unused slot
  // Fills the gap between {1000, 5} and {1010, 5}: the second is absorbed and its slot cleared,
  // and the first grows to 15.
  ASSERT_FALSE(free_extent(list, 1005, 5));  // still merges
  ASSERT_FALSE(save_free_list(list));
  EXPECT_LE(file.data().size(), MAX_FREE_SPACE_FILE_LENGTH);
  // Saving released the list, so this reads back what was written. The cleared slot has moved to
  // the end as zeros, and the entry count is still the maximum.
  ASSERT_FALSE(load_free_list(list));
  EXPECT_EQ(list.entries.size(), MAX_FREE_ENTRIES);
  EXPECT_EQ(list.entries[0].offset, 1000u);
  EXPECT_EQ(list.entries[0].length, 15u);
}

// Allocating 4 bytes from {100, 10004} leaves 10000 bytes to fill, written as 4096, 4096 and 1808,
// so failing the third write hits the last block.
TEST(FreeList, ShortWritesAreTheDiskFullError) {
  struct Case {
    const char* what;
    bool fail_text_file;
    int nth;
  };
  // The zero fill of a split of 10000 bytes takes three blocks of at most 4096.
  const Case cases[] = {{"zero fill, first block", true, 1},
                        {"zero fill, last block", true, 3},
                        {"saving", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file(free_file_bytes({{100, 10004}}));
    MemoryFile text(std::vector<uint8_t>(10200, 0xEE));
    (c.fail_text_file ? text : file).fail_writes_from(c.nth, 28);
    FreeList list = make_text_free_list(file, text);
    uint32_t offset = 0;
    MaybeError error = allocate_extent(list, 4, &offset);
    // Saving is tried only if the allocation succeeded, so either step can supply the error
    // checked below.
    if (!error) error = save_free_list(list);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_DISK_FULL});
  }
}

}  // namespace
}  // namespace orq::basemend
