// Free-space lists: loading, freeing with merging of neighbours, best-fit
// allocation with the zero fill of a split text extent, and saving.
#include "basemend/free_space.h"

#include <algorithm>
#include <array>
#include <optional>

#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

constexpr uint32_t ZERO_FILL_BLOCK = 4096;

bool unused(const FreeExtent& extent) { return extent.offset == 0; }

// The bytes of the entry area of a free-space file of this length.
uint32_t entry_area(int64_t file_length) {
  return file_length > FREE_AREA_OFFSET ? static_cast<uint32_t>(file_length) - FREE_AREA_OFFSET : 0;
}

size_t bucket(uint32_t value) { return (value * 2654435761u) >> 20; }

void count_in(FreeListIndex& index, const FreeExtent& extent, size_t position) {
  if (unused(extent)) return;
  ++index.offsets[bucket(extent.offset)];
  ++index.ends[bucket(extent.offset + extent.length)];
  index.by_length.emplace(extent.length, static_cast<uint32_t>(position));
}

void count_out(FreeListIndex& index, const FreeExtent& extent, size_t position) {
  if (unused(extent)) return;
  --index.offsets[bucket(extent.offset)];
  --index.ends[bucket(extent.offset + extent.length)];
  index.by_length.erase({extent.length, static_cast<uint32_t>(position)});
}

// Builds the index of entries just loaded.
void index_entries(FreeList& list) {
  FreeListIndex& index = list.index;
  index.offsets.assign(FreeListIndex::BUCKETS, 0);
  index.ends.assign(FreeListIndex::BUCKETS, 0);
  index.by_length.clear();
  index.first_unused = 0;
  for (size_t i = 0; i < list.entries.size(); ++i) count_in(index, list.entries[i], i);
}

// Every change of an entry goes through here, so the index stays true.
void set_entry(FreeList& list, size_t position, FreeExtent value) {
  count_out(list.index, list.entries[position], position);
  list.entries[position] = value;
  count_in(list.index, value, position);
  if (unused(value)) list.index.first_unused = std::min(list.index.first_unused, position);
}

// The slot for a new entry: the first unused one, or the first of ten new
// ones; none when the list already holds as many entries as its file can.
std::optional<size_t> free_slot(FreeList& list) {
  size_t& first = list.index.first_unused;
  while (first < list.entries.size() && !unused(list.entries[first])) ++first;
  if (first < list.entries.size()) return first;
  const size_t size = list.entries.size();
  if (size >= MAX_FREE_ENTRIES) return std::nullopt;
  list.entries.resize(std::min<size_t>(size + FREE_LIST_GROWTH, MAX_FREE_ENTRIES));
  return size;
}

}  // namespace

FreeList make_text_free_list(platform::File& free_space_file, platform::File& text_file) {
  FreeList list;
  list.file = &free_space_file;
  list.data_file = &text_file;
  return list;
}

FreeList make_keyword_list_free_list(platform::File& free_space_file) {
  FreeList list;
  list.file = &free_space_file;
  return list;
}

MaybeError write_zeros(platform::File& file, uint32_t offset, uint32_t length, uint32_t block) {
  if (length == 0) return std::nullopt;
  // Blocks of up to 4096 bytes come from one constant block of zeros.
  static constexpr std::array<uint8_t, ZERO_FILL_BLOCK> ZEROS{};
  std::vector<uint8_t> larger;
  const uint8_t* zeros = ZEROS.data();
  if (block > ZEROS.size()) {
    larger.assign(std::min(length, block), 0);
    zeros = larger.data();
  }
  int64_t at = offset;
  while (length > 0) {
    const uint32_t size = std::min(length, block);
    if (!platform::write_exactly_at(file, at, zeros, size).ok()) return disk_full_error();
    at += size;
    length -= size;
  }
  return std::nullopt;
}

MaybeError load_free_list(FreeList& list) {
  if (list.loaded) return std::nullopt;
  int64_t size = 0;
  if (!list.file->length(&size).ok()) return textbase_error();
  if (size > MAX_FREE_SPACE_FILE_LENGTH) return textbase_error();
  const uint32_t area = entry_area(size);
  std::vector<uint8_t> bytes(area, 0);
  size_t got = 0;
  if (area > 0) {
    if (!platform::read_exactly_at(*list.file, FREE_AREA_OFFSET, bytes.data(), bytes.size(), &got)
             .ok()) {
      return textbase_error();
    }
  }
  list.entries.assign(area / FREE_ENTRY_SIZE, FreeExtent{});
  for (size_t i = 0; i < list.entries.size(); ++i) {
    formats::get_u32(bytes, i * FREE_ENTRY_SIZE, &list.entries[i].offset);
    formats::get_u32(bytes, i * FREE_ENTRY_SIZE + 4, &list.entries[i].length);
  }
  index_entries(list);
  list.loaded = true;
  return std::nullopt;
}

MaybeError free_extent(FreeList& list, uint32_t offset, uint32_t length) {
  if (MaybeError error = load_free_list(list)) return error;
  // Entries are looked for only where the index counts one.
  const uint32_t behind = offset + length;
  uint32_t merged = length;
  if (list.index.offsets[bucket(behind)] != 0) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
      const FreeExtent extent = list.entries[i];
      if (!unused(extent) && extent.offset == behind) {
        merged += extent.length;
        set_entry(list, i, FreeExtent{});
      }
    }
  }
  if (list.index.ends[bucket(offset)] != 0) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
      const FreeExtent extent = list.entries[i];
      if (!unused(extent) && extent.offset + extent.length == offset) {
        set_entry(list, i, FreeExtent{extent.offset, extent.length + merged});
        return std::nullopt;
      }
    }
  }
  // A list as full as its file can be loses the extent: the space stays
  // unused, which is harmless, rather than make a file too long to load.
  if (const std::optional<size_t> slot = free_slot(list))
    set_entry(list, *slot, FreeExtent{offset, merged});
  return std::nullopt;
}

MaybeError allocate_extent(FreeList& list, uint32_t size, uint32_t* offset) {
  *offset = 0;
  if (MaybeError error = load_free_list(list)) return error;
  // The shortest used entry of at least `size` bytes, the first of equal
  // ones: what a look at every entry in turn finds, an exact fit included.
  const auto best = list.index.by_length.lower_bound({size, 0});
  if (best == list.index.by_length.end()) return std::nullopt;
  const size_t position = best->second;
  const FreeExtent chosen = list.entries[position];
  *offset = chosen.offset;
  if (chosen.length == size) {
    set_entry(list, position, FreeExtent{});
    return std::nullopt;
  }
  const FreeExtent rest{chosen.offset + size, chosen.length - size};
  set_entry(list, position, rest);
  if (list.data_file != nullptr)
    return write_zeros(*list.data_file, rest.offset, rest.length, ZERO_FILL_BLOCK);
  return std::nullopt;
}

MaybeError save_free_list(FreeList& list) {
  if (!list.loaded) return std::nullopt;
  std::vector<FreeExtent> kept;
  for (const FreeExtent& extent : list.entries) {
    if (extent.length != 0) kept.push_back(extent);
  }
  int64_t size = 0;
  if (!list.file->length(&size).ok()) return disk_full_error();
  const uint32_t present = entry_area(size);
  const uint32_t area = std::max<uint32_t>(present, kept.size() * FREE_ENTRY_SIZE);
  std::vector<uint8_t> bytes;
  bytes.reserve(area);
  for (const FreeExtent& extent : kept) {
    formats::put_u32(bytes, extent.offset);
    formats::put_u32(bytes, extent.length);
  }
  bytes.resize(area, 0);
  list.entries.clear();
  list.index = FreeListIndex{};
  list.loaded = false;
  if (bytes.empty()) return std::nullopt;
  if (!platform::write_exactly_at(*list.file, FREE_AREA_OFFSET, bytes.data(), bytes.size()).ok()) {
    return disk_full_error();
  }
  return std::nullopt;
}

}  // namespace orq::basemend
