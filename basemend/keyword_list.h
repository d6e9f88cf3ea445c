// Keyword lists: for each text, the list of its keyword numbers in the
// keyword list file (u16 text number, 0xFFFF, up to 298 keyword numbers in
// the order of the keyword field, 0x0000), found through the keyword list
// index file (6-byte entries: u32 offset, u16 length in bytes; all zero: no
// list). Replacing a text's list zeroes and frees the old one, numbers the
// keywords of the record's keyword field (tag 0x1F) and writes the new list
// into a best-fit free extent or at the end of the file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basemend/entry_file.h"
#include "basemend/free_space.h"
#include "basemend/keyword_table.h"
#include "basemend/run_error.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr size_t MAX_KEYWORDS_PER_TEXT = 298;
inline constexpr uint32_t KEYWORD_LIST_ZERO_BLOCK = 1024;

struct KeywordListEntry {
  uint32_t offset = 0;
  uint16_t length = 0;
};

std::array<uint8_t, KEYWORD_LIST_INDEX_ENTRY_SIZE> encode_keyword_list_entry(
    const KeywordListEntry& entry);
KeywordListEntry decode_keyword_list_entry(std::span<const uint8_t> bytes);

struct KeywordIndex {
  KeywordTable table;                   // KEY
  platform::File* list_file = nullptr;  // TKY
  EntryFile list_index;                 // TPT
  FreeList free_space;                  // FKY, no zero fill
};

KeywordIndex make_keyword_index(platform::File& keyword_file, platform::File& list_file,
                                platform::File& list_index_file,
                                platform::File& list_free_space_file);

struct KeywordField {
  bool present = false;
  // The keyword strings as stored (a leading "!" still in place).
  std::vector<std::string_view> keywords;
};

// The keyword field of a record (from its 0xFE, at least through the 0xFF
// that ends its header), found by walking the header's fields from the
// version marker. No field, or a header cut short: not present.
KeywordField find_keyword_field(std::span<const uint8_t> record);

// The form in which a keyword of a text is looked up: one leading "!"
// passed over, the first character upper-cased (a to z only).
std::string keyword_lookup_form(std::string_view stored);

// Replaces text `number`'s keyword list by the keywords of the record's
// keyword field; a record without one loses its list (entry all zero).
MaybeError replace_keyword_list(KeywordIndex& index, std::span<const uint8_t> record,
                                uint16_t number);

}  // namespace orq::basemend
