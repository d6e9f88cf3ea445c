// Text record fields, the record summary and the time stamp conversions.
#include "basemend/text_record.h"

#include "formats/byte_order.h"

namespace orq::basemend {

size_t skip_field(std::span<const uint8_t> bytes, size_t tag) {
  const size_t size = bytes.size();
  if (tag >= size) return size;
  const uint8_t t = bytes[tag];
  const unsigned data_length = t & 0x0F;
  // The low four bits of a tag are its data length, from 0 to 14; the value 15 marks a field that
  // runs to an end byte instead. Tag 0x34 has four data bytes, so the next tag lies five bytes on.
  if (data_length < 15) {
    const size_t next = tag + 1 + data_length;
    return next < size ? next : size;
  }
  size_t i = tag + 1;
  if (t == TAG_KEYWORDS) {
    while (i < size && bytes[i] != HEADER_END) ++i;
    // The index is that of the 0xFF itself, not the byte after it, so the loop in
    // parse_record_header sees HEADER_END and stops.
    return i;
  }
  while (i < size && bytes[i] != 0) ++i;
  return i < size ? i + 1 : size;
}

RecordSummary parse_record_header(std::span<const uint8_t> bytes, size_t marker, uint32_t start) {
  RecordSummary summary;
  summary.start = start;
  uint16_t number = 0;
  if (formats::get_u16(bytes, marker + 1, &number)) summary.number = number;
  for (size_t i = skip_field(bytes, marker); i < bytes.size() && bytes[i] != HEADER_END;
       i = skip_field(bytes, i)) {
    const uint8_t tag = bytes[i];
    // The loop keeps i below the size, so the subtraction cannot wrap; more than 6 means the tag
    // and all six stamp bytes are there.
    if (tag == TAG_STAMP && bytes.size() - i > 6) {
      summary.stamp = pack_stamp(std::span<const uint8_t, 6>(bytes.data() + i + 1, 6));
    } else if (tag == TAG_KEY) {
      TextKey key;
      if (formats::get_u32(bytes, i + 1, &key.part1) && formats::get_u32(bytes, i + 5, &key.part2))
        summary.key = key;
    } else if (tag == TAG_SHORT_KEY) {
      uint32_t part1 = 0;
      // A short key replaces the whole key, so part2 of an earlier TAG_KEY field does not survive.
      if (formats::get_u32(bytes, i + 1, &part1)) summary.key = TextKey{part1, 0};
    }
  }
  return summary;
}

uint32_t pack_stamp(std::span<const uint8_t, 6> b) {
  // Each byte is sign-extended before it is shifted, as the stored stamps
  // were made.
  auto widened = [&](int index) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b[index])));
  };
  return (widened(2) << 26) | (widened(1) << 22) | (widened(0) << 17) | (widened(3) << 12) |
         (widened(4) << 6) | widened(5);
}

uint16_t date_word(uint32_t stamp) {
  // Day 24, month 12 and year 15 give 24 + 384 + 7680 = 8088.
  const uint32_t day = (stamp >> 17) & 0x1F;
  const uint32_t month = (stamp >> 22) & 0x0F;
  const uint32_t year = (stamp >> 26) & 0x3F;
  return static_cast<uint16_t>(day | (month << 5) | (year << 9));
}

}  // namespace orq::basemend
