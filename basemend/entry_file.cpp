// Entry files (text index, keyword list index): reading and writing entries
// by number, with the hole behind the old end zero-filled.
#include "basemend/entry_file.h"

#include <algorithm>

#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

MaybeError known_length(EntryFile& file) {
  if (file.length_known) return std::nullopt;
  int64_t size = 0;
  if (!file.file->length(&size).ok()) return textbase_error();
  file.length = static_cast<uint32_t>(std::min<int64_t>(size, UINT32_MAX));
  file.length_known = true;
  return std::nullopt;
}

MaybeError write_at(platform::File& file, uint32_t offset, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  if (!platform::write_exactly_at(file, offset, bytes.data(), bytes.size()).ok())
    return disk_full_error();
  return std::nullopt;
}

uint32_t entry_position(uint16_t entry_size, uint16_t n) {
  return ENTRY_AREA_OFFSET + static_cast<uint32_t>(n) * entry_size;
}

}  // namespace

EntryFile make_entry_file(platform::File& file, uint16_t entry_size) {
  EntryFile entry_file;
  entry_file.file = &file;
  entry_file.entry_size = entry_size;
  return entry_file;
}

bool entry_in_reach(uint16_t entry_size, uint16_t n) {
  return entry_position(entry_size, n) <= 0xFFFF;
}

MaybeError entry_count(EntryFile& file, uint32_t* count) {
  if (MaybeError error = known_length(file)) return error;
  *count =
      file.length <= ENTRY_AREA_OFFSET ? 0 : (file.length - ENTRY_AREA_OFFSET) / file.entry_size;
  return std::nullopt;
}

MaybeError read_entry(EntryFile& file, uint16_t n, std::optional<std::vector<uint8_t>>* entry) {
  entry->reset();
  if (!entry_in_reach(file.entry_size, n)) return textbase_error();
  if (MaybeError error = known_length(file)) return error;
  const uint32_t position = entry_position(file.entry_size, n);
  if (position >= file.length) return std::nullopt;
  std::vector<uint8_t> bytes(file.entry_size, 0);
  size_t got = 0;
  if (!platform::read_exactly_at(*file.file, position, bytes.data(), bytes.size(), &got).ok()) {
    return textbase_error();
  }
  *entry = std::move(bytes);
  return std::nullopt;
}

MaybeError write_entry(EntryFile& file, uint16_t n, std::span<const uint8_t> entry) {
  if (!entry_in_reach(file.entry_size, n) || entry.size() != file.entry_size) {
    return textbase_error();
  }
  if (MaybeError error = known_length(file)) return error;
  const uint32_t position = entry_position(file.entry_size, n);
  if (MaybeError error = write_at(*file.file, position, entry)) return error;
  if (position < file.length) {
    // An entry over a ragged end makes the file longer; the kept length
    // must follow, or a later fill from the old end would zero its tail.
    file.length = std::max(file.length, position + file.entry_size);
    return std::nullopt;
  }
  // The entry lay beyond the old end: zero the hole in entry-sized blocks,
  // the last one cut short at the entry so that it stays as written.
  const std::vector<uint8_t> zeros(file.entry_size, 0);
  for (uint32_t at = file.length; at < position;) {
    const uint32_t block = std::min<uint32_t>(file.entry_size, position - at);
    if (MaybeError error = write_at(*file.file, at, std::span(zeros).first(block))) return error;
    at += block;
  }
  file.length = position + file.entry_size;
  return std::nullopt;
}

std::array<uint8_t, TEXT_INDEX_ENTRY_SIZE> encode_text_index_entry(const TextIndexEntry& entry) {
  std::array<uint8_t, TEXT_INDEX_ENTRY_SIZE> bytes{};
  formats::store_u16(&bytes[0], entry.number);
  formats::store_u32(&bytes[2], entry.current_offset);
  formats::store_u16(&bytes[6], entry.current_length);
  formats::store_u16(&bytes[8], entry.date_word);
  formats::store_u32(&bytes[10], entry.previous_offset);
  formats::store_u16(&bytes[14], entry.previous_length);
  return bytes;
}

TextIndexEntry decode_text_index_entry(std::span<const uint8_t> bytes) {
  TextIndexEntry entry;
  formats::get_u16(bytes, 0, &entry.number);
  formats::get_u32(bytes, 2, &entry.current_offset);
  formats::get_u16(bytes, 6, &entry.current_length);
  formats::get_u16(bytes, 8, &entry.date_word);
  formats::get_u32(bytes, 10, &entry.previous_offset);
  formats::get_u16(bytes, 14, &entry.previous_length);
  return entry;
}

}  // namespace orq::basemend
