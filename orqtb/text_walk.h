// The walk over a whole text file (or supplemental textbase) held in
// memory: every record with its marker, number, key, stamp and length, and
// what is wrong with the way its records lie.
//
// Current records (marker 0x72) are found as BASEMEND's record scanner
// finds them (basemend/record_scanner.h), on the whole file instead of in
// windows: from offset 18, each 0xFE begins a group that runs to the next
// 0xFF; a group whose second byte is 0x72 is the header of a current record
// (it must be sound, basemend/text_record.h); every other group inside the
// body of a current record must be sound too; the record ends at the first
// zero byte outside any group. A record still open when the next current
// record begins, or when the file ends, is dropped by the scanner.
// Previous (0x92) and retired (0x82) versions are taken from the groups met
// between current records, as far as they do not lie inside one another.
//
// Each finding says whether the scanner refuses the text file for it (and
// so BASEMEND the update) or passes the record over silently.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "basemend/text_record.h"

namespace orq::orqtb {

struct WalkedRecord {
  uint8_t marker = 0;
  basemend::RecordSummary summary;  // number, key, stamp, start, length
  bool terminated = false;          // false: no terminator before the file ends
};

struct WalkFinding {
  uint32_t offset = 0;
  std::string what;
  bool refused = false;  // the record scanner refuses the file for it
};

struct TextWalk {
  std::vector<WalkedRecord> current;   // in file order, as the scanner reports them
  std::vector<WalkedRecord> versions;  // previous and retired versions, in file order
  std::vector<WalkFinding> findings;
};

TextWalk walk_text_file(std::span<const uint8_t> bytes);

// The length (offset of its terminator minus start) of the record whose
// 0xFE lies at `start`; none when the header or the body does not end
// before the end of the bytes.
std::optional<uint32_t> record_length(std::span<const uint8_t> bytes, uint32_t start);

struct ReferenceField {
  uint32_t offset = 0;  // of its tag, in the file
  uint8_t tag = 0;
  uint16_t number = 0;
  std::optional<uint16_t> qualifier;  // "T" and "d" references
};

struct RecordFields {
  basemend::RecordSummary summary;
  bool has_keyword_field = false;
  std::vector<std::string> keywords;  // as stored ("!" kept)
  std::vector<ReferenceField> references;
  bool sound = true;  // header and groups read alike by every reader
};

// The fields of the record at `start` of `length` bytes (the header walk
// from the marker field, the keyword field, the references of its body).
RecordFields record_fields(std::span<const uint8_t> bytes, uint32_t start, uint32_t length);

}  // namespace orq::orqtb
