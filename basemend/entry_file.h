// Entry files: an 18-byte textbase header followed by fixed-size entries
// indexed by text number (the text index file with 16-byte entries, the
// keyword list index file with 6-byte entries). Entry n lies at
// 18 + n x size; an entry whose first byte lies at or beyond the end of the
// file is absent, and writing one beyond the end fills the hole with zeros.
// Positions are 16-bit in the file format, so entry n exists only when
// 18 + n x size fits in 16 bits (text numbers up to 4094 for the text index).
//
// Text index entry (16 bytes, little-endian):
//   0  u16 text number        2  u32 current offset   6  u16 current length
//   8  u16 date word          10 u32 previous offset  14 u16 previous length
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "basemend/run_error.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr uint32_t ENTRY_AREA_OFFSET = 18;
inline constexpr uint16_t TEXT_INDEX_ENTRY_SIZE = 16;
inline constexpr uint16_t KEYWORD_LIST_INDEX_ENTRY_SIZE = 6;
// Highest text number that the text index can hold.
inline constexpr uint16_t MAX_TEXT_NUMBER = 4094;

struct EntryFile {
  platform::File* file = nullptr;
  uint16_t entry_size = 0;
  // The file's length, read on first use and kept up to date by write_entry.
  bool length_known = false;
  uint32_t length = 0;
};

EntryFile make_entry_file(platform::File& file, uint16_t entry_size);

// True when entry n of an entry file of this entry size has a 16-bit position.
bool entry_in_reach(uint16_t entry_size, uint16_t n);

// The number of whole entries in the file: (length - 18) / entry size.
MaybeError entry_count(EntryFile& file, uint32_t* count);

// Entry n, or std::nullopt when it lies beyond the end of the file. An entry
// cut by the end of the file reads as its bytes with zeros for the rest.
// A number out of reach is a textbase error.
MaybeError read_entry(EntryFile& file, uint16_t n, std::optional<std::vector<uint8_t>>* entry);

// Writes entry n (entry.size() must be the entry size). Beyond the end, the
// hole between the old end and the entry is filled with zeros, never over
// the entry itself. Short writes are the disk-full error.
MaybeError write_entry(EntryFile& file, uint16_t n, std::span<const uint8_t> entry);

struct TextIndexEntry {
  uint16_t number = 0;
  uint32_t current_offset = 0;  // 0: no current version
  uint16_t current_length = 0;
  uint16_t date_word = 0;
  uint32_t previous_offset = 0;  // 0: no previous version
  uint16_t previous_length = 0;
};

std::array<uint8_t, TEXT_INDEX_ENTRY_SIZE> encode_text_index_entry(const TextIndexEntry& entry);
// `bytes` holds at least 16 bytes.
TextIndexEntry decode_text_index_entry(std::span<const uint8_t> bytes);

}  // namespace orq::basemend
