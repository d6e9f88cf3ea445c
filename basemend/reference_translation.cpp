// Collecting and renumbering the references of a record.
#include "basemend/reference_translation.h"

#include <optional>

#include "basemend/text_record.h"
#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

// Renumbers references in two steps: collect_references walks the 0xFE to 0xFF groups and yields
// tag offsets, then translate_references overwrites the two number bytes behind each tag. Nothing
// changes length, so the offsets stay valid throughout.
bool is_reference_tag(uint8_t tag) {
  return tag == TAG_REF_QUOTE || tag == TAG_REF_R || tag == TAG_REF_T || tag == TAG_REF_D;
}

uint16_t number_at(std::span<const uint8_t> record, size_t tag) {
  uint16_t value = 0;
  formats::get_u16(record, tag + 1, &value);
  return value;
}

bool qualifier_at(std::span<const uint8_t> record, size_t tag, uint16_t* value) {
  return formats::get_u16(record, tag + 3, value);
}

}  // namespace

std::vector<size_t> collect_references(std::span<uint8_t> record, size_t length) {
  const std::span<uint8_t> bytes = record.first(std::min(length, record.size()));
  std::vector<size_t> list;
  size_t i = 1;  // the record's own 0xFE is passed over
  while (i < bytes.size()) {
    if (bytes[i] != RECORD_START) {
      ++i;
      continue;
    }
    size_t tag = i + 1;
    while (tag < bytes.size() && bytes[tag] != HEADER_END) {
      // Both number bytes must lie inside the record: with 10 bytes, a tag at 7 qualifies and one
      // at 8 does not.
      if (is_reference_tag(bytes[tag]) && bytes.size() - tag > 2) {
        if (list.size() < MAX_REFERENCES) {
          list.push_back(tag);
        } else {
          // The caller never learns of this tag, so its supplemental number would otherwise stay
          // untranslated.
          bytes[tag + 1] = 0;
          bytes[tag + 2] = 0;
        }
      }
      tag = skip_field(bytes, tag);
    }
    i = tag + 1;
  }
  return list;
}

MaybeError translate_references(std::span<uint8_t> record, size_t length, const NumberMap& map,
                                const OldVersionLoader& load_old, std::vector<uint8_t>& buffer_b) {
  const std::vector<size_t> references = collect_references(record, length);
  std::optional<std::vector<size_t>> old_references;
  for (size_t tag : references) {
    const uint16_t x = number_at(record, tag);
    // Zero means no mapping; the reserved value bypasses the map and, being nonzero, the fallback
    // below.
    uint16_t y = x == RESERVED_REFERENCE ? RESERVED_REFERENCE : map.get(x);
    const uint8_t kind = record[tag];
    uint16_t qualifier = 0;
    if (y == 0 && load_old && (kind == TAG_REF_D || kind == TAG_REF_T) &&
        qualifier_at(record, tag, &qualifier)) {
      // The optional tells "not loaded yet" from "loaded without references", so the loader runs
      // once at most. If it fails, earlier references are already renumbered.
      if (!old_references) {
        if (MaybeError e = load_old(&buffer_b)) return e;
        old_references = collect_references(buffer_b, buffer_b.size());
      }
      for (size_t old_tag : *old_references) {
        uint16_t old_qualifier = 0;
        if (buffer_b[old_tag] == kind && qualifier_at(buffer_b, old_tag, &old_qualifier) &&
            old_qualifier == qualifier) {
          // Already a target number, so it is not mapped again. The first match wins: for "d" with
          // qualifier 7, old entries 500 and 503 give 500.
          y = number_at(buffer_b, old_tag);
          break;
        }
      }
    }
    formats::store_u16(record.data() + tag + 1, y);
  }
  return std::nullopt;
}

}  // namespace orq::basemend
