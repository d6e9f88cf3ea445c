// Free-space lists: loading, freeing with merging of neighbours, best-fit
// allocation with the zero fill of a split text extent, and saving.
#include "basemend/free_space.h"

#include <algorithm>

#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

constexpr uint32_t ZERO_FILL_BLOCK = 4096;

bool unused(const FreeExtent& extent) { return extent.offset == 0; }

// The bytes of the entry area of a free-space file of this length.
uint32_t entry_area(int64_t file_length) {
  return file_length > FREE_AREA_OFFSET ? static_cast<uint32_t>(file_length) - FREE_AREA_OFFSET : 0;
}

// The slot for a new entry: the first unused one, or the first of ten new
// ones; nullptr when the list already holds as many entries as its file can.
FreeExtent* free_slot(FreeList& list) {
  for (FreeExtent& extent : list.entries) {
    if (unused(extent)) return &extent;
  }
  const size_t size = list.entries.size();
  if (size >= MAX_FREE_ENTRIES) return nullptr;
  list.entries.resize(std::min<size_t>(size + FREE_LIST_GROWTH, MAX_FREE_ENTRIES));
  return &list.entries[size];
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
  const std::vector<uint8_t> zeros(std::min(length, block), 0);
  int64_t at = offset;
  while (length > 0) {
    const uint32_t size = std::min(length, block);
    if (!platform::write_exactly_at(file, at, zeros.data(), size).ok()) return disk_full_error();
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
  list.longest_bound = 0;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    formats::get_u32(bytes, i * FREE_ENTRY_SIZE, &list.entries[i].offset);
    formats::get_u32(bytes, i * FREE_ENTRY_SIZE + 4, &list.entries[i].length);
    list.longest_bound = std::max(list.longest_bound, list.entries[i].length);
  }
  list.loaded = true;
  return std::nullopt;
}

MaybeError free_extent(FreeList& list, uint32_t offset, uint32_t length) {
  if (MaybeError error = load_free_list(list)) return error;
  uint32_t merged = length;
  for (FreeExtent& extent : list.entries) {
    if (!unused(extent) && extent.offset == offset + length) {
      merged += extent.length;
      extent = FreeExtent{};
    }
  }
  for (FreeExtent& extent : list.entries) {
    if (!unused(extent) && extent.offset + extent.length == offset) {
      extent.length += merged;
      list.longest_bound = std::max(list.longest_bound, extent.length);
      return std::nullopt;
    }
  }
  // A list as full as its file can be loses the extent: the space stays
  // unused, which is harmless, rather than make a file too long to load.
  if (FreeExtent* slot = free_slot(list)) {
    *slot = FreeExtent{offset, merged};
    list.longest_bound = std::max(list.longest_bound, merged);
  }
  return std::nullopt;
}

MaybeError allocate_extent(FreeList& list, uint32_t size, uint32_t* offset) {
  *offset = 0;
  if (MaybeError error = load_free_list(list)) return error;
  if (size > list.longest_bound) return std::nullopt;
  FreeExtent* best = nullptr;
  uint32_t longest = 0;
  for (FreeExtent& extent : list.entries) {
    if (unused(extent)) continue;
    longest = std::max(longest, extent.length);
    if (extent.length < size) continue;
    if (extent.length == size) {
      best = &extent;
      break;
    }
    if (best == nullptr || extent.length < best->length) best = &extent;
  }
  if (best == nullptr) {
    // The whole list was looked at: nothing is longer than what it holds.
    list.longest_bound = longest;
    return std::nullopt;
  }
  *offset = best->offset;
  if (best->length == size) {
    *best = FreeExtent{};
    return std::nullopt;
  }
  best->offset += size;
  best->length -= size;
  if (list.data_file != nullptr)
    return write_zeros(*list.data_file, best->offset, best->length, ZERO_FILL_BLOCK);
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
  list.loaded = false;
  if (bytes.empty()) return std::nullopt;
  if (!platform::write_exactly_at(*list.file, FREE_AREA_OFFSET, bytes.data(), bytes.size()).ok()) {
    return disk_full_error();
  }
  return std::nullopt;
}

}  // namespace orq::basemend
