// The 18-byte textbase file header that begins every textbase file, the
// supplemental textbase and tempsaved text files, and the checks a reader
// applies to it.
//
// Layout (little-endian):
//   0  3 bytes  magic "ORQ", no terminator
//   3  1 byte   format version, low byte
//   4  1 byte   format version, high byte
//   5  8 bytes  textbase name; a shorter name ends with a zero byte
//   13 1 byte   spare: never compared, copied into every header written
//   14 4 bytes  generation stamp, compared for equality only
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orq::formats {

inline constexpr size_t TEXTBASE_HEADER_SIZE = 18;
inline constexpr size_t ORQ_MAGIC_SIZE = 3;
inline constexpr std::array<uint8_t, ORQ_MAGIC_SIZE> ORQ_MAGIC = {'O', 'R', 'Q'};
inline constexpr size_t HEADER_VERSION_OFFSET = 3;
inline constexpr size_t HEADER_NAME_OFFSET = 5;
inline constexpr size_t HEADER_NAME_SIZE = 8;
inline constexpr size_t HEADER_SPARE_OFFSET = 13;
inline constexpr size_t HEADER_GENERATION_OFFSET = 14;

// Text file, both free-space files, supplemental textbase.
inline constexpr uint16_t TEXT_FORMAT_VERSION = 0x0200;
// Keyword file, keyword list file, both index files, tempsaved texts,
// in-progress marker (and every object file).
inline constexpr uint16_t INDEX_FORMAT_VERSION = 0x0101;

using HeaderBytes = std::array<uint8_t, TEXTBASE_HEADER_SIZE>;
using TextbaseName = std::array<uint8_t, HEADER_NAME_SIZE>;

struct TextbaseHeader {
  uint16_t version = 0;
  TextbaseName name{};
  uint8_t spare = 0;
  uint32_t generation = 0;
};

// False when fewer than 18 bytes are given or the magic is missing.
bool decode_textbase_header(std::span<const uint8_t> bytes, TextbaseHeader* out);
HeaderBytes encode_textbase_header(const TextbaseHeader& header);

// The name field for a name of up to 8 characters (longer names are cut),
// zero-padded.
TextbaseName textbase_name_field(std::string_view name);
// The name as text: the field up to its first zero byte, at most 8 characters.
std::string textbase_name_text(std::span<const uint8_t, HEADER_NAME_SIZE> name);

// True when `bytes` begins with the three magic letters (case counts).
bool has_orq_magic(std::span<const uint8_t> bytes);

// Compares two name fields as strings: character by character, at most 8,
// stopping after the first position at which both hold a zero byte.
bool textbase_names_equal(std::span<const uint8_t, HEADER_NAME_SIZE> a,
                          std::span<const uint8_t, HEADER_NAME_SIZE> b);

// The header every later check is measured against: all zero ("empty")
// until the first check passes, then a copy of that file's header.
struct ReferenceHeader {
  HeaderBytes bytes{};

  bool empty() const;
  std::span<const uint8_t, HEADER_NAME_SIZE> name() const {
    return std::span<const uint8_t, HEADER_NAME_SIZE>(bytes.data() + HEADER_NAME_OFFSET,
                                                      HEADER_NAME_SIZE);
  }
};

enum class HeaderVerdict {
  ok,
  not_valid,         // " is not a valid ORQ file"
  unknown_version,   // " is from an unknown version of ORQ"
  other_textbase,    // " belongs to another textbase"
  other_generation,  // " from another version of this textbase"
};

// Applies the header checks, in order, to the bytes read from the start of a
// file (normally 18; fewer when the file is shorter):
//   1. magic (fewer than 3 bytes: not_valid);
//   2. version bytes: byte 4 must be `expected_high`, byte 3 `expected_low`
//      (fewer than 5 bytes: unknown_version);
//   3. a header cut short (fewer than 18 bytes) is not_valid, so that it
//      never passes;
//   4. an empty reference takes a copy of the header: ok;
//   5. the name against the reference's: other_textbase;
//   6. when `compare_generation`, bytes 14-17 against the reference's:
//      other_generation.
HeaderVerdict check_textbase_header(std::span<const uint8_t> bytes_read, uint8_t expected_high,
                                    uint8_t expected_low, ReferenceHeader& reference,
                                    bool compare_generation);

// The header written into files that the updater creates: the reference
// with the version bytes set to 1 (byte 3) and 1 (byte 4).
HeaderBytes header_for_written_file(const ReferenceHeader& reference);

}  // namespace orq::formats
