// Text records as stored in a text file: the tagged fields of a record
// header, the field-skipping rule, the record summary, and the conversions
// of the time stamp.
//
// A record: 0xFE, the version marker field (tag 0x72 current, 0x92
// previous, 0x82 retired, then the 16-bit text number), further fields, 0xFF,
// the body (field groups 0xFE ... 0xFF embedded), and a terminating zero
// byte outside any field group. Example, text 5 with key (0x11, 0) and
// body "Hi":  FE 72 05 00 34 11 00 00 00 FF 48 69 00
//
// The record scanner takes a header or a field group to run from its 0xFE
// through the first 0xFF after it, while the header walk and the reference
// translation go from tag to tag; the reference translation also looks for
// field groups at every 0xFE behind the record's first byte, its own header
// included. The three agree only on sound records:
//   - a record header holds no 0xFE and no 0xFF between its 0xFE and its
//     0xFF (not in the text number, key, time stamp, keywords or any other
//     field), and its field walk ends exactly at that 0xFF;
//   - the field walk of a field group in the body ends exactly at the
//     group's first 0xFF, so no field's data holds a 0xFF or runs over it;
//   - the number of a reference (its first two data bytes) holds no 0xFE,
//     which no text number holds.
// A field "ends exactly at the 0xFF" when the byte after its data is the
// 0xFF, or when it is a keyword field (0x1F), whose data runs up to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orq::basemend {

inline constexpr uint8_t RECORD_START = 0xFE;
inline constexpr uint8_t HEADER_END = 0xFF;
inline constexpr uint8_t TAG_CURRENT = 0x72;
inline constexpr uint8_t TAG_PREVIOUS = 0x92;
inline constexpr uint8_t TAG_RETIRED = 0x82;
inline constexpr uint8_t TAG_STAMP = 0x06;
inline constexpr uint8_t TAG_KEY = 0x08;
inline constexpr uint8_t TAG_SHORT_KEY = 0x34;
inline constexpr uint8_t TAG_KEYWORDS = 0x1F;
inline constexpr uint8_t TAG_REF_QUOTE = 0x22;
inline constexpr uint8_t TAG_REF_R = 0x52;
inline constexpr uint8_t TAG_REF_T = 0x54;
inline constexpr uint8_t TAG_REF_D = 0x64;
inline bool is_reference_tag(uint8_t tag) {
  return tag == TAG_REF_QUOTE || tag == TAG_REF_R || tag == TAG_REF_T || tag == TAG_REF_D;
}

// A reference to this number names no text and is never renumbered.
inline constexpr uint16_t RESERVED_REFERENCE = 0xFDFD;

// The longest record (0xFE up to its terminator) that fits a text buffer of
// 32767 bytes together with its terminator.
inline constexpr uint32_t MAX_RECORD_LENGTH = 32766;

struct TextKey {
  uint32_t part1 = 0;
  uint32_t part2 = 0;
  bool operator==(const TextKey&) const = default;
};

// What the scanner learns about one current record.
struct RecordSummary {
  uint16_t number = 0;
  TextKey key;
  uint32_t stamp = 0;   // packed time stamp
  uint32_t start = 0;   // file offset of the record's 0xFE
  uint32_t length = 0;  // offset of the terminator minus start
};

// Index of the tag that follows the field whose tag is at `tag`; for a 0x1F
// field the index of the next 0xFF. Never beyond bytes.size() (a field cut
// by the end of the bytes ends there).
size_t skip_field(std::span<const uint8_t> bytes, size_t tag);

// Walks the header from the version marker field at `marker` up to the tag
// 0xFF (or the end of the bytes): number from the marker field, the last
// key field, the last time stamp field. Length is left 0.
RecordSummary parse_record_header(std::span<const uint8_t> bytes, size_t marker, uint32_t start);

// The field walk over the bytes between a header's or group's 0xFE and its
// 0xFF, fed in pieces: a field group may run over several scan windows.
struct FieldWalk {
  enum class Place : uint8_t { at_tag, in_data, in_string, in_keywords };
  Place place = Place::at_tag;
  size_t data_left = 0;         // in_data: data bytes still to pass
  uint8_t number_left = 0;      // reference number bytes among them still to look at
  bool number_damaged = false;  // a reference number held 0xFE
};

// Walks on over `bytes`, which must hold no 0xFF.
void walk_fields(FieldWalk& walk, std::span<const uint8_t> bytes);

// True when the walk, having taken every byte before the 0xFF, ends
// exactly at it, and no reference number held 0xFE.
bool walk_ends_at_end_mark(const FieldWalk& walk);

// `header` runs from a record's 0xFE through the first 0xFF after it.
bool header_is_sound(std::span<const uint8_t> header);

// `group` runs from a body's field group's 0xFE through the first 0xFF
// after it.
bool group_is_sound(std::span<const uint8_t> group);

// Packs day, month, year, hour, minute, second (one byte each, taken as
// signed) into the 32-bit stamp: year 6 bits, month 4, day 5, hour 5,
// minute 6, second 6 from the top down.
uint32_t pack_stamp(std::span<const uint8_t, 6> bytes);

// Day (bits 0-4), month (5-8) and year (9-14) of a packed stamp.
uint16_t date_word(uint32_t stamp);

}  // namespace orq::basemend
