// Decoding the entries, extents and keyword records of a textbase image.
#include "orqtb/textbase_view.h"

#include <algorithm>

#include "formats/byte_order.h"
#include "orqtb/byte_file.h"

namespace orq::orqtb {

namespace {

// Counts the entries that lie completely in the file, leaving out a partial one at the end. The
// early return also keeps the unsigned subtraction from wrapping on a file shorter than its header
// area.
uint32_t whole_entries(std::span<const uint8_t> file, uint32_t entry_size) {
  if (file.size() <= basemend::ENTRY_AREA_OFFSET) return 0;
  const size_t count = (file.size() - basemend::ENTRY_AREA_OFFSET) / entry_size;
  // At most 65536 entries, so the highest index is 65535 and the casts to uint16_t in the slot
  // loops lose nothing.
  return static_cast<uint32_t>(std::min<size_t>(count, 65536));
}

// The caller must have checked that the entry fits, since subspan does not; the loops below do so
// by stopping at whole_entries.
std::span<const uint8_t> entry_bytes(std::span<const uint8_t> file, uint32_t at,
                                     uint32_t entry_size) {
  return file.subspan(at, entry_size);
}

}  // namespace

std::vector<TextIndexSlot> text_index_slots(std::span<const uint8_t> file) {
  std::vector<TextIndexSlot> slots;
  const uint32_t size = basemend::TEXT_INDEX_ENTRY_SIZE;
  for (uint32_t n = 0; n < whole_entries(file, size); ++n) {
    TextIndexSlot slot;
    slot.number = static_cast<uint16_t>(n);
    slot.at = basemend::ENTRY_AREA_OFFSET + n * size;
    slot.entry = basemend::decode_text_index_entry(entry_bytes(file, slot.at, size));
    slots.push_back(slot);
  }
  return slots;
}

std::vector<KeywordListSlot> keyword_list_slots(std::span<const uint8_t> file) {
  std::vector<KeywordListSlot> slots;
  const uint32_t size = basemend::KEYWORD_LIST_INDEX_ENTRY_SIZE;
  for (uint32_t n = 0; n < whole_entries(file, size); ++n) {
    KeywordListSlot slot;
    slot.number = static_cast<uint16_t>(n);
    slot.at = basemend::ENTRY_AREA_OFFSET + n * size;
    slot.entry = basemend::decode_keyword_list_entry(entry_bytes(file, slot.at, size));
    slots.push_back(slot);
  }
  return slots;
}

// Not subject to the 65536 cap: whole entries beyond it are neither returned as slots nor counted
// here.
uint32_t ragged_tail(std::span<const uint8_t> file, uint32_t entry_size) {
  if (file.size() <= basemend::ENTRY_AREA_OFFSET) return 0;
  return static_cast<uint32_t>((file.size() - basemend::ENTRY_AREA_OFFSET) % entry_size);
}

std::optional<std::vector<FreeSlot>> free_slots(std::span<const uint8_t> file) {
  ByteFile bytes(file);
  basemend::FreeList list = basemend::make_keyword_list_free_list(bytes);
  if (basemend::load_free_list(list)) return std::nullopt;
  std::vector<FreeSlot> slots;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    // The offset comes from the position in the loaded list, so it is right only while that list
    // keeps the file's order and gaps.
    slots.push_back(FreeSlot{
        static_cast<uint32_t>(basemend::FREE_AREA_OFFSET + i * basemend::FREE_ENTRY_SIZE),
        list.entries[i]});
  }
  return slots;
}

KeywordRecords keyword_records(std::span<const uint8_t> file) {
  KeywordRecords records;
  uint32_t offset = formats::KEYWORD_RECORDS_OFFSET;
  formats::KeywordRecord record;
  while (formats::next_keyword_record(file, &offset, &record)) {
    KeywordEntry entry;
    entry.record = record;
    const size_t end = size_t{record.offset} + size_t{record.units} * formats::KEYWORD_UNIT;
    // Also set when the record fits in the file but its last byte is not zero. The size test must
    // come first, as it guards the read.
    entry.cut = end > file.size() || file[end - 1] != 0;
    const size_t last = std::min(end, file.size());
    // Starts right behind the keyword's characters, so the terminating zero is checked too, and
    // stops at the file's end for a cut record.
    for (size_t i = record.offset + record.keyword.size(); i < last; ++i) {
      if (file[i] != 0) entry.padding_zero = false;
    }
    records.entries.push_back(entry);
  }
  records.end = std::min<uint32_t>(offset, static_cast<uint32_t>(file.size()));
  return records;
}

std::optional<std::vector<uint16_t>> keyword_list_values(std::span<const uint8_t> file,
                                                         const basemend::KeywordListEntry& entry) {
  // Subtracting instead of adding offset and length avoids overflow: with 100 bytes, offset 90 and
  // length 12, 10 < 12 gives none.
  if (entry.offset > file.size() || file.size() - entry.offset < entry.length) return std::nullopt;
  std::vector<uint16_t> values;
  // An odd last byte is dropped: length 7 reads at 0, 2 and 4. Length 0 gives an empty list, not
  // none.
  for (uint32_t i = 0; i + 1 < entry.length; i += 2) {
    uint16_t value = 0;
    formats::get_u16(file, size_t{entry.offset} + i, &value);
    values.push_back(value);
  }
  return values;
}

}  // namespace orq::orqtb
