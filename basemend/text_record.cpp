// Text record fields, the record summary and the time stamp conversions.
#include "basemend/text_record.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_order.h"

namespace orq::basemend {

// Returns the index of the next tag, or the size when the field runs past the end. The low four
// bits of a tag give its data length: a tag at 10 with length 4 leads to 15. Length 15 means the
// data has no fixed length. The result always lies behind a tag inside the span, so loops built on
// it end.
size_t skip_field(std::span<const uint8_t> bytes, size_t tag) {
  const size_t size = bytes.size();
  if (tag >= size) return size;
  const uint8_t t = bytes[tag];
  const unsigned data_length = t & 0x0F;
  if (data_length < 15) {
    const size_t next = tag + 1 + data_length;
    return next < size ? next : size;
  }
  size_t i = tag + 1;
  if (t == TAG_KEYWORDS) {
    while (i < size && bytes[i] != HEADER_END) ++i;
    // Keywords stop on the 0xFF itself, not behind it, so the caller's loop still sees the end of
    // the header.
    return i;
  }
  while (i < size && bytes[i] != 0) ++i;
  return i < size ? i + 1 : size;
}

// The number is read from the bytes behind the marker, and the marker is then skipped like any
// other tag. Fields that are missing or cut short leave the summary's defaults in place, and a
// repeated field overrides the earlier one.
RecordSummary parse_record_header(std::span<const uint8_t> bytes, size_t marker, uint32_t start) {
  RecordSummary summary;
  summary.start = start;
  uint16_t number = 0;
  if (formats::get_u16(bytes, marker + 1, &number)) summary.number = number;
  for (size_t i = skip_field(bytes, marker); i < bytes.size() && bytes[i] != HEADER_END;
       i = skip_field(bytes, i)) {
    const uint8_t tag = bytes[i];
    // The tag and all six stamp bytes must be present. Since i is below the size, the subtraction
    // cannot wrap.
    if (tag == TAG_STAMP && bytes.size() - i > 6) {
      summary.stamp = pack_stamp(std::span<const uint8_t, 6>(bytes.data() + i + 1, 6));
    } else if (tag == TAG_KEY) {
      TextKey key;
      if (formats::get_u32(bytes, i + 1, &key.part1) && formats::get_u32(bytes, i + 5, &key.part2))
        summary.key = key;
    } else if (tag == TAG_SHORT_KEY) {
      uint32_t part1 = 0;
      if (formats::get_u32(bytes, i + 1, &part1)) summary.key = TextKey{part1, 0};
    }
  }
  return summary;
}

namespace {

// A tag without data leaves the walk at a tag. For reference tags the first two data bytes are
// watched as a number.
void begin_field(FieldWalk& walk, uint8_t tag) {
  const unsigned data_length = tag & 0x0F;
  if (data_length == 0) return;
  if (data_length < 15) {
    walk.place = FieldWalk::Place::in_data;
    walk.data_left = data_length;
    walk.number_left = is_reference_tag(tag) ? 2 : 0;
    return;
  }
  walk.place = tag == TAG_KEYWORDS ? FieldWalk::Place::in_keywords : FieldWalk::Place::in_string;
}

// Passes data bytes from i; returns the index behind those passed.
size_t pass_data(FieldWalk& walk, std::span<const uint8_t> bytes, size_t i) {
  // A field may continue in the next span: with 5 bytes due and 3 at hand, 2 stay due and the walk
  // remains in the data.
  const size_t take = std::min(walk.data_left, bytes.size() - i);
  for (size_t k = 0; k < take && walk.number_left > 0; ++k, --walk.number_left) {
    if (bytes[i + k] == RECORD_START) walk.number_damaged = true;
  }
  walk.data_left -= take;
  if (walk.data_left == 0) walk.place = FieldWalk::Place::at_tag;
  return i + take;
}

// Passes string bytes from i through the string's zero byte; returns the
// index behind those passed.
size_t pass_string(FieldWalk& walk, std::span<const uint8_t> bytes, size_t i) {
  const size_t zero = static_cast<size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                                    bytes.end(), uint8_t{0}) -
                                          bytes.begin());
  // Without a zero byte the walk stays in the string, and the next span continues it.
  if (zero == bytes.size()) return zero;
  walk.place = FieldWalk::Place::at_tag;
  return zero + 1;
}

bool holds(std::span<const uint8_t> bytes, uint8_t value) {
  // An empty span may have a null data pointer, which memchr must not be given.
  return !bytes.empty() && std::memchr(bytes.data(), value, bytes.size()) != nullptr;
}

// The bytes between the first and the last of a span that begins with
// 0xFE and ends with the first 0xFF after it; false when it is not one.
bool inside_marks(std::span<const uint8_t> span, std::span<const uint8_t>* inside) {
  if (span.size() < 2 || span.front() != RECORD_START || span.back() != HEADER_END) return false;
  *inside = span.subspan(1, span.size() - 2);
  // The last byte must be the first 0xFF, so one found earlier means the span holds more than one
  // header or group.
  return !holds(*inside, HEADER_END);
}

}  // namespace

// Keeps its whole state in the walk, so bytes may be passed in pieces with the same result as in
// one span.
void walk_fields(FieldWalk& walk, std::span<const uint8_t> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    switch (walk.place) {
      case FieldWalk::Place::at_tag:
        begin_field(walk, bytes[i]);
        ++i;
        break;
      case FieldWalk::Place::in_data:
        i = pass_data(walk, bytes, i);
        break;
      case FieldWalk::Place::in_string:
        i = pass_string(walk, bytes, i);
        break;
      case FieldWalk::Place::in_keywords:
        return;  // its data runs up to the 0xFF
    }
  }
}

// Ending inside fixed-length data or a string means that the end mark came before the field was
// complete.
bool walk_ends_at_end_mark(const FieldWalk& walk) {
  if (walk.number_damaged) return false;
  return walk.place == FieldWalk::Place::at_tag || walk.place == FieldWalk::Place::in_keywords;
}

// Stricter than the check for a group: 0xFE may not occur anywhere inside, whereas a group is
// refused for it only within a reference number.
bool header_is_sound(std::span<const uint8_t> header) {
  std::span<const uint8_t> inside;
  if (!inside_marks(header, &inside) || holds(inside, RECORD_START)) return false;
  FieldWalk walk;
  walk_fields(walk, inside);
  return walk_ends_at_end_mark(walk);
}

bool group_is_sound(std::span<const uint8_t> group) {
  std::span<const uint8_t> inside;
  if (!inside_marks(group, &inside)) return false;
  FieldWalk walk;
  walk_fields(walk, inside);
  return walk_ends_at_end_mark(walk);
}

// The bytes 9, 8, 30, 7, 6, 5 give 0x7A127185. A byte of 0x80 or more also sets the bits above its
// own field, so stamps compare equal only if this widening is kept.
uint32_t pack_stamp(std::span<const uint8_t, 6> b) {
  // Each byte is sign-extended before it is shifted, as the stored stamps
  // were made.
  auto widened = [&](int index) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b[index])));
  };
  return (widened(2) << 26) | (widened(1) << 22) | (widened(0) << 17) | (widened(3) << 12) |
         (widened(4) << 6) | widened(5);
}

// Drops the 17 low bits and reorders the rest. For 0x7A127185 the parts are 9, 8 and 30, giving 9
// + 256 + 15360 = 0x3D09.
uint16_t date_word(uint32_t stamp) {
  const uint32_t day = (stamp >> 17) & 0x1F;
  const uint32_t month = (stamp >> 22) & 0x0F;
  const uint32_t year = (stamp >> 26) & 0x3F;
  return static_cast<uint16_t>(day | (month << 5) | (year << 9));
}

}  // namespace orq::basemend
