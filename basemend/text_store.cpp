// The text store: storing a new current version of a text and moving its
// version chain along (current -> previous -> retired).
#include "basemend/text_store.h"

#include <array>

#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

// Any failed or incomplete write is reported as the disk-full error, whatever its cause; an empty
// span succeeds without touching the file.
MaybeError write_at(platform::File& file, uint32_t offset, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  if (!platform::write_exactly_at(file, offset, bytes.data(), bytes.size()).ok())
    return disk_full_error();
  return std::nullopt;
}

// Moves the old versions of a text along its chain: the current version
// becomes the previous one, the previous one is retired and freed.
MaybeError advance_chain(TextStore& store, uint16_t number, TextIndexEntry& entry) {
  // Offset 0 in an entry means the text has no such version, so that step is skipped.
  if (entry.current_offset != 0) {
    if (MaybeError error = mark_record(*store.text_file, entry.current_offset, TAG_CURRENT, number,
                                       TAG_PREVIOUS)) {
      return error;
    }
  }
  if (entry.previous_offset != 0) {
    // Freeing and retiring must both come before place_version, which draws on the same free list
    // and may hand out this very extent; a marker written later would land inside the new record.
    if (MaybeError error =
            free_extent(store.free_space, entry.previous_offset, entry.previous_length)) {
      return error;
    }
    if (MaybeError error = mark_record(*store.text_file, entry.previous_offset, TAG_PREVIOUS,
                                       number, TAG_RETIRED)) {
      return error;
    }
  }
  // Only the entry in memory moves here. With current at 900 and previous at 400, 400 has been
  // freed and previous becomes 900; the current fields keep their old values until store_version
  // overwrites them.
  entry.previous_offset = entry.current_offset;
  entry.previous_length = entry.current_length;
  return std::nullopt;
}

// Where the new version goes: a best-fit free extent, else the file's end.
MaybeError place_version(TextStore& store, uint32_t size, uint32_t* offset) {
  if (MaybeError error = allocate_extent(store.free_space, size, offset)) return error;
  // An offset of 0 from the free list means no extent was large enough.
  if (*offset != 0) return std::nullopt;
  int64_t end = 0;
  if (!store.text_file->length(&end).ok() || end > UINT32_MAX) return disk_full_error();
  *offset = static_cast<uint32_t>(end);
  return std::nullopt;
}

}  // namespace

// The store keeps a pointer to text_file, so that file must outlive it.
TextStore make_text_store(platform::File& text_file, platform::File& text_index_file,
                          platform::File& text_free_space_file) {
  TextStore store;
  store.text_file = &text_file;
  store.index = make_entry_file(text_index_file, TEXT_INDEX_ENTRY_SIZE);
  store.free_space = make_text_free_list(text_free_space_file, text_file);
  return store;
}

MaybeError mark_record(platform::File& text_file, uint32_t offset, uint8_t expected_marker,
                       uint16_t number, uint8_t new_marker) {
  std::array<uint8_t, 4> bytes{};
  size_t got = 0;
  if (!platform::read_exactly_at(text_file, offset, bytes.data(), bytes.size(), &got).ok() ||
      got != bytes.size()) {
    return textbase_error();
  }
  uint16_t found = 0;
  // The number follows the two marker bytes: FE 72 05 00 yields 5.
  formats::get_u16(bytes, 2, &found);
  if (bytes[0] != RECORD_START || bytes[1] != expected_marker || found != number) {
    return textbase_error();
  }
  bytes[1] = new_marker;
  return write_at(text_file, offset, bytes);
}

MaybeError store_version(TextStore& store, std::span<const uint8_t> record, uint16_t number,
                         uint16_t date_word) {
  // The size limit, checked before anything changes, keeps the 16-bit length cast below lossless.
  if (number > MAX_TEXT_NUMBER || record.size() > UINT16_MAX) return textbase_error();
  std::optional<std::vector<uint8_t>> bytes;
  if (MaybeError error = read_entry(store.index, number, &bytes)) return error;
  TextIndexEntry entry;
  if (bytes) {
    entry = decode_text_index_entry(*bytes);
    if (MaybeError error = advance_chain(store, number, entry)) return error;
  }
  // A 12-byte record takes 16 bytes, with its tail starting at offset + 12.
  const uint32_t size = static_cast<uint32_t>(record.size()) + STORED_VERSION_TAIL;
  uint32_t offset = 0;
  if (MaybeError error = place_version(store, size, &offset)) return error;
  if (MaybeError error = write_at(*store.text_file, offset, record)) return error;
  const std::array<uint8_t, STORED_VERSION_TAIL> tail{};
  if (MaybeError error =
          write_at(*store.text_file, offset + static_cast<uint32_t>(record.size()), tail))
    return error;
  entry.number = number;
  entry.current_offset = offset;
  entry.current_length = static_cast<uint16_t>(record.size());
  entry.date_word = date_word;
  // The index entry goes last, after the record and tail are written, so a failure before this
  // point leaves the index with the old offsets.
  return write_entry(store.index, number, encode_text_index_entry(entry));
}

}  // namespace orq::basemend
