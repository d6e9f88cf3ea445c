// Free-space lists: the free extents of a data file, kept in a free-space
// file (18-byte header, then 8-byte entries: u32 offset, u32 length; an
// entry with offset 0 or length 0 is an unused slot). The text free-space
// file describes the text file and zero-fills what is left of an extent it
// splits; the keyword list free-space file describes the keyword list file
// and does not.
//
// A list is loaded on first use (or explicitly, so that a damaged file is
// refused before anything is written), changed in memory, and written back
// once by save_free_list. The file format measures the file in 16 bits, so a
// free-space file longer than 65535 bytes is refused as a textbase error,
// and the list never grows beyond what such a file can hold.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "basemend/run_error.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr uint32_t FREE_AREA_OFFSET = 18;
inline constexpr uint32_t FREE_ENTRY_SIZE = 8;
inline constexpr uint32_t MAX_FREE_SPACE_FILE_LENGTH = 65535;
// Most entries a free-space file of at most 65535 bytes holds.
inline constexpr uint32_t MAX_FREE_ENTRIES = (MAX_FREE_SPACE_FILE_LENGTH - 18) / FREE_ENTRY_SIZE;
inline constexpr uint32_t FREE_LIST_GROWTH = 10;

struct FreeExtent {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// What a free-space list keeps beside its entries so that freeing and
// allocating need not look at every entry: counts of the used entries'
// offsets and ends by a hash of them (no count: no such entry), the used
// entries by length and position, and where the first unused slot may lie.
// An entry is used when its offset is not 0.
struct FreeListIndex {
  static constexpr size_t BUCKETS = 4096;
  std::vector<uint16_t> offsets;
  std::vector<uint16_t> ends;
  std::set<std::pair<uint32_t, uint32_t>> by_length;  // (length, entry position)
  size_t first_unused = 0;  // no entry before it is unused
};

struct FreeList {
  platform::File* file = nullptr;       // the free-space file
  platform::File* data_file = nullptr;  // zero-filled on a split; nullptr: no fill
  bool loaded = false;
  std::vector<FreeExtent> entries;  // changed only through the functions below
  FreeListIndex index;
};

// The list of the text free-space file (zero fill into the text file).
FreeList make_text_free_list(platform::File& free_space_file, platform::File& text_file);
// The list of the keyword list free-space file (no zero fill).
FreeList make_keyword_list_free_list(platform::File& free_space_file);

// Reads the list from its file unless it is loaded already. A file longer
// than 65535 bytes is a textbase error.
MaybeError load_free_list(FreeList& list);

// Returns an extent to the list, merging it with the free extents directly
// behind it and then with the first one directly in front of it.
MaybeError free_extent(FreeList& list, uint32_t offset, uint32_t length);

// Best fit: the smallest extent of at least `size` bytes (the first of equal
// ones; an exact fit ends the search). *offset is its start, or 0 when no
// extent is large enough. A split moves the extent's start up by `size` and,
// for the text list, writes zeros over the remainder in the data file.
MaybeError allocate_extent(FreeList& list, uint32_t size, uint32_t* offset);

// Writes `length` zero bytes at `offset` of `file` in blocks of at most
// `block` bytes; a short write is the disk-full error.
MaybeError write_zeros(platform::File& file, uint32_t offset, uint32_t length, uint32_t block);

// Writes the list back (used entries first, in order, zeros after them; the
// file never shrinks) and releases it. Does nothing for a list not loaded.
MaybeError save_free_list(FreeList& list);

}  // namespace orq::basemend
