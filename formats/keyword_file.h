// Keyword file records: after the 18-byte textbase header and 6 further
// bytes, keywords from offset 24 on, each its characters, a zero byte and
// zero bytes up to the next 4-byte boundary, so that the last byte of its
// last 4-byte unit is zero. A keyword's number is its offset divided by 4.
//
// Worked example: "AB" at offset 24 is number 6, stored as 'A' 'B' 0 0
// (one unit); "ABCD" after it is number 7, stored as 'A' 'B' 'C' 'D' 0 0 0 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orq::formats {

inline constexpr uint32_t KEYWORD_RECORDS_OFFSET = 24;
inline constexpr uint32_t FIRST_KEYWORD_NUMBER = 6;
inline constexpr uint32_t KEYWORD_UNIT = 4;

// Units taken by a keyword of n characters.
constexpr uint32_t keyword_record_units(uint32_t n) { return (n + 4) / 4; }

// The stored form of one keyword: its characters, a zero, zero padding.
std::vector<uint8_t> encode_keyword_record(std::string_view keyword);
// Appends the stored form of one keyword.
void append_keyword_record(std::vector<uint8_t>& out, std::string_view keyword);

// One record as the keyword lister reads it.
struct KeywordRecord {
  uint32_t number = 0;       // offset / 4
  uint32_t offset = 0;       // byte offset of the record in the data
  uint32_t units = 0;        // 4-byte units it spans (the last may be cut by the end of data)
  std::string_view keyword;  // the zero-terminated string at its start (into the data)
};

// Reads the record at *offset of `data` (the whole keyword file as loaded;
// *offset starts at KEYWORD_RECORDS_OFFSET). A record extends through its
// first unit whose fourth byte is zero; the records end at the end of the
// data or at a unit whose first byte is zero. On a record: fills *out, moves
// *offset past it (at most to the end of the data) and returns true; at the
// end of the records returns false. Never reads past the data, even when it
// ends inside a record or a unit. *offset must be a multiple of 4.
bool next_keyword_record(std::span<const uint8_t> data, uint32_t* offset, KeywordRecord* out);

}  // namespace orq::formats
