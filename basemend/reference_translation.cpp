// Collecting and renumbering the references of a record.
#include "basemend/reference_translation.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "basemend/text_record.h"
#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

// Index of the first `value` at or after `from`, or bytes.size().
size_t find_from(std::span<const uint8_t> bytes, size_t from, uint8_t value) {
  // Covers a search that resumes just past the last byte, as after a group ending the record;
  // without it the length given to memchr could wrap around.
  if (from >= bytes.size()) return bytes.size();
  const void* found = std::memchr(bytes.data() + from, value, bytes.size() - from);
  return found == nullptr ? bytes.size()
                          : static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes.data());
}

uint16_t number_at(std::span<const uint8_t> record, size_t tag) {
  uint16_t value = 0;
  formats::get_u16(record, tag + 1, &value);
  return value;
}

// The qualifier follows the two number bytes: for a tag at 10, the number is at 11 and 12, the
// qualifier at 13 and 14.
bool qualifier_at(std::span<const uint8_t> record, size_t tag, uint16_t* value) {
  return formats::get_u16(record, tag + 3, value);
}

}  // namespace

std::optional<std::vector<size_t>> collect_references(std::span<uint8_t> record,
                                                      size_t length) {
  const std::span<uint8_t> bytes = record.first(std::min(length, record.size()));
  // The record's own header holds no 0xFE when it is sound, so the search
  // for field groups from its second byte finds only those of the body.
  const size_t header_end = find_from(bytes, 0, HEADER_END);
  // The missing-terminator test must come first, since the subspan would otherwise reach one byte
  // past the record.
  if (header_end == bytes.size() || !header_is_sound(bytes.first(header_end + 1)))
    return std::nullopt;
  std::vector<size_t> list;
  for (size_t i = find_from(bytes, 1, RECORD_START); i < bytes.size();
       i = find_from(bytes, i, RECORD_START)) {
    const size_t end = find_from(bytes, i, HEADER_END);
    // The group is checked with both its marker bytes, before the walk below relies on its field
    // lengths or writes into it.
    if (end == bytes.size() || !group_is_sound(bytes.subspan(i, end - i + 1)))
      return std::nullopt;
    // Steps from field to field, not byte to byte, so a data byte of 0x22 is not taken for a tag.
    for (size_t tag = i + 1; tag < end; tag = skip_field(bytes, tag)) {
      if (!is_reference_tag(bytes[tag])) continue;
      if (list.size() < MAX_REFERENCES) {
        list.push_back(tag);
      } else {
        // These references stay out of the list, so translate_references never visits them and the
        // zero remains.
        bytes[tag + 1] = 0;
        bytes[tag + 2] = 0;
      }
    }
    i = end + 1;
  }
  return list;
}

MaybeError translate_references(std::span<uint8_t> record, size_t length, const NumberMap& map,
                                const OldVersionLoader& load_old, std::vector<uint8_t>& buffer_b) {
  const std::optional<std::vector<size_t>> references = collect_references(record, length);
  if (!references) return textbase_error();
  std::optional<std::vector<size_t>> old_references;
  for (size_t tag : *references) {
    const uint16_t x = number_at(record, tag);
    uint16_t y = x == RESERVED_REFERENCE ? RESERVED_REFERENCE : map.get(x);
    const uint8_t kind = record[tag];
    uint16_t qualifier = 0;
    // A reserved reference keeps its nonzero value and so never reaches this fallback.
    if (y == 0 && load_old && (kind == TAG_REF_D || kind == TAG_REF_T) &&
        qualifier_at(record, tag, &qualifier)) {
      // Loaded on first need; buffer_b must then stay unchanged, because the kept positions index
      // into it for later references.
      if (!old_references) {
        if (MaybeError e = load_old(&buffer_b)) return e;
        old_references = collect_references(buffer_b, buffer_b.size());
        if (!old_references) return textbase_error();
      }
      for (size_t old_tag : *old_references) {
        uint16_t old_qualifier = 0;
        // The first match wins: with old "d" references 500 and 503 both under qualifier 7, an
        // unmapped "d" with qualifier 7 becomes 500. Without a match y stays 0.
        if (buffer_b[old_tag] == kind && qualifier_at(buffer_b, old_tag, &old_qualifier) &&
            old_qualifier == qualifier) {
          y = number_at(buffer_b, old_tag);
          break;
        }
      }
    }
    // Only the two number bytes change, so the remaining positions stay valid. If a later
    // reference fails to load or check the old version, those before it are already rewritten.
    formats::store_u16(record.data() + tag + 1, y);
  }
  return std::nullopt;
}

}  // namespace orq::basemend
