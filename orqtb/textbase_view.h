// The files of a textbase image decoded with the layouts that BASEMEND and
// formats/ define (no layout is written down here a second time): text
// index and keyword list index entries, free-space entries, keyword
// records and keyword lists, each with the offset it was read from. Shared
// by the listing and the checker.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "basemend/entry_file.h"
#include "basemend/free_space.h"
#include "basemend/keyword_list.h"
#include "formats/keyword_file.h"

namespace orq::orqtb {

struct TextIndexSlot {
  uint16_t number = 0;  // the entry's index
  uint32_t at = 0;      // offset of the entry in the index file
  basemend::TextIndexEntry entry;
};

struct KeywordListSlot {
  uint16_t number = 0;
  uint32_t at = 0;
  basemend::KeywordListEntry entry;
};

struct FreeSlot {
  uint32_t at = 0;  // offset of the entry in the free-space file
  basemend::FreeExtent extent;
};

// The whole entries of an entry file; entries beyond 65535 are not read
// (no text number reaches them).
std::vector<TextIndexSlot> text_index_slots(std::span<const uint8_t> file);
std::vector<KeywordListSlot> keyword_list_slots(std::span<const uint8_t> file);
// Bytes after the last whole entry of an entry file (0 when it ends on an
// entry boundary).
uint32_t ragged_tail(std::span<const uint8_t> file, uint32_t entry_size);

// The entries as BASEMEND's free-space reader loads them; none when it
// refuses the file (longer than 65535 bytes).
std::optional<std::vector<FreeSlot>> free_slots(std::span<const uint8_t> file);

struct KeywordEntry {
  formats::KeywordRecord record;
  bool cut = false;             // the file ends inside it
  bool padding_zero = true;     // every byte after the keyword's zero is zero
};

struct KeywordRecords {
  std::vector<KeywordEntry> entries;
  uint32_t end = 0;  // where the records end (a zero unit, or the end of the file)
};

KeywordRecords keyword_records(std::span<const uint8_t> file);

// The 16-bit numbers of a keyword list as stored (text number, 0xFFFF,
// keyword numbers, 0x0000); none when the list lies outside the file.
std::optional<std::vector<uint16_t>> keyword_list_values(std::span<const uint8_t> file,
                                                         const basemend::KeywordListEntry& entry);

}  // namespace orq::orqtb
