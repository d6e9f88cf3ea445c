// Keyword lists: finding a record's keyword field and replacing a text's
// keyword list in the keyword list file and its index.
#include "basemend/keyword_list.h"

#include "basemend/text_record.h"
#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

constexpr uint16_t LIST_MARK = 0xFFFF;

// The keyword numbers of a keyword field, numbering new keywords; at most
// MAX_KEYWORDS_PER_TEXT, later keywords are not looked at.
MaybeError number_keywords(KeywordTable& table, const KeywordField& field,
                           std::vector<uint16_t>* numbers) {
  for (std::string_view stored : field.keywords) {
    // The limit counts numbers taken, not keywords seen: empty ones and those without a number use
    // up no place.
    if (numbers->size() >= MAX_KEYWORDS_PER_TEXT) break;
    const std::string keyword = keyword_lookup_form(stored);
    // An empty keyword would be stored as a zero unit, which ends the
    // keyword records for every reader of the keyword file.
    if (keyword.empty()) continue;
    uint16_t number = 0;
    // A new keyword gets its number here but may wait in the table's pending list, so
    // finish_keyword_table must still run before the keyword file holds every keyword that the
    // lists refer to.
    if (MaybeError error = keyword_number(table, keyword, std::nullopt, &number)) return error;
    // 0 means that the keyword could not be numbered; in the list it would also read as the end
    // mark.
    if (number != 0) numbers->push_back(number);
  }
  return std::nullopt;
}

// Text 7 with keywords 6 and 9 gives the units 7, 0xFFFF, 6, 9, 0, which is 10 bytes; in general 6
// bytes plus 2 for each number.
std::vector<uint8_t> encode_keyword_list(uint16_t text_number,
                                         const std::vector<uint16_t>& numbers) {
  std::vector<uint8_t> list;
  formats::put_u16(list, text_number);
  formats::put_u16(list, LIST_MARK);
  for (uint16_t number : numbers) formats::put_u16(list, number);
  formats::put_u16(list, 0);
  return list;
}

// Zeroes and frees the text's old list, if it has one.
MaybeError drop_old_list(KeywordIndex& index, uint16_t text_number) {
  std::optional<std::vector<uint8_t>> bytes;
  if (MaybeError error = read_entry(index.list_index, text_number, &bytes)) return error;
  if (!bytes) return std::nullopt;
  const KeywordListEntry old = decode_keyword_list_entry(*bytes);
  // An all-zero entry marks a text without a list, so there is nothing to free.
  if (old.offset == 0 || old.length == 0) return std::nullopt;
  if (MaybeError error = free_extent(index.free_space, old.offset, old.length)) return error;
  return write_zeros(*index.list_file, old.offset, old.length, KEYWORD_LIST_ZERO_BLOCK);
}

MaybeError write_new_list(KeywordIndex& index, const std::vector<uint8_t>& list,
                          KeywordListEntry* entry) {
  const uint32_t size = static_cast<uint32_t>(list.size());
  uint32_t offset = 0;
  if (MaybeError error = allocate_extent(index.free_space, size, &offset)) return error;
  // Offset 0 from the allocation means that no free extent was found, and the list goes to the end
  // of the file. That end must fit the entry's 32-bit offset.
  if (offset == 0) {
    int64_t end = 0;
    if (!index.list_file->length(&end).ok() || end > UINT32_MAX) return disk_full_error();
    offset = static_cast<uint32_t>(end);
  }
  if (!platform::write_exactly_at(*index.list_file, offset, list.data(), list.size()).ok()) {
    return disk_full_error();
  }
  // Set only after the write succeeded. The length fits 16 bits because 298 numbers make at most
  // 602 bytes.
  entry->offset = offset;
  entry->length = static_cast<uint16_t>(size);
  return std::nullopt;
}

}  // namespace

std::array<uint8_t, KEYWORD_LIST_INDEX_ENTRY_SIZE> encode_keyword_list_entry(
    const KeywordListEntry& entry) {
  std::array<uint8_t, KEYWORD_LIST_INDEX_ENTRY_SIZE> bytes{};
  formats::store_u32(&bytes[0], entry.offset);
  formats::store_u16(&bytes[4], entry.length);
  return bytes;
}

KeywordListEntry decode_keyword_list_entry(std::span<const uint8_t> bytes) {
  KeywordListEntry entry;
  formats::get_u32(bytes, 0, &entry.offset);
  formats::get_u16(bytes, 4, &entry.length);
  return entry;
}

// The index keeps pointers to the files, so they must outlive it. The keyword table is loaded
// later, by the first replace_keyword_list.
KeywordIndex make_keyword_index(platform::File& keyword_file, platform::File& list_file,
                                platform::File& list_index_file,
                                platform::File& list_free_space_file) {
  KeywordIndex index;
  index.table = make_keyword_table(keyword_file);
  index.list_file = &list_file;
  index.list_index = make_entry_file(list_index_file, KEYWORD_LIST_INDEX_ENTRY_SIZE);
  index.free_space = make_keyword_list_free_list(list_free_space_file);
  return index;
}

KeywordField find_keyword_field(std::span<const uint8_t> record) {
  KeywordField field;
  size_t i = 1;  // the version marker field, behind the 0xFE
  while (i < record.size() && record[i] != HEADER_END && record[i] != TAG_KEYWORDS) {
    i = skip_field(record, i);
  }
  if (i >= record.size() || record[i] != TAG_KEYWORDS) return field;
  const size_t end = skip_field(record, i);
  // A complete header has at least its end mark behind the field, so a field reaching the end of
  // the record counts as not present.
  if (end >= record.size()) return field;  // the header is cut short
  field.present = true;
  // Splits at zero bytes. With "AB", 0, "C", 0 from p = 11 and end = 16, it takes 11 to 13, then
  // 14 to 15, and stops at p = 16 without an empty last keyword. The views point into the record,
  // which must outlive them.
  for (size_t p = i + 1; p < end;) {
    size_t q = p;
    while (q < end && record[q] != 0) ++q;
    field.keywords.emplace_back(reinterpret_cast<const char*>(record.data() + p), q - p);
    p = q + 1;
  }
  return field;
}

// "!pump" becomes "Pump" and "!!x" becomes "!x"; a lone "!" becomes empty, which number_keywords
// passes over.
std::string keyword_lookup_form(std::string_view stored) {
  if (!stored.empty() && stored.front() == '!') stored.remove_prefix(1);
  std::string keyword(stored);
  if (!keyword.empty() && keyword[0] >= 'a' && keyword[0] <= 'z') {
    keyword[0] = static_cast<char>(keyword[0] - 'a' + 'A');
  }
  return keyword;
}

MaybeError replace_keyword_list(KeywordIndex& index, std::span<const uint8_t> record,
                                uint16_t number) {
  // Loading only reads, so a keyword file that is refused stops the call before any list is
  // touched. Later calls find the table loaded.
  if (MaybeError error = load_keyword_table(index.table)) return error;
  // Must come before the new list is written: the freed extent may be handed out again at once,
  // and zeroing it afterwards would wipe the new list.
  if (MaybeError error = drop_old_list(index, number)) return error;
  KeywordListEntry entry;
  const KeywordField field = find_keyword_field(record);
  // A field whose keywords all drop out still gets a list, of 6 bytes; only a missing field leaves
  // the entry zero.
  if (field.present) {
    std::vector<uint16_t> numbers;
    if (MaybeError error = number_keywords(index.table, field, &numbers)) return error;
    if (MaybeError error = write_new_list(index, encode_keyword_list(number, numbers), &entry)) {
      return error;
    }
  }
  // Written last, so the entry never points at a new list that is not yet in the file.
  return write_entry(index.list_index, number, encode_keyword_list_entry(entry));
}

}  // namespace orq::basemend
