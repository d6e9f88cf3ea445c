// The undo journal's layout: a write-ahead record of what an update is
// about to change in a textbase's files, so that a run that fails or is
// killed can be rolled back to the bytes before it. Encoding and parsing
// only; creating, writing and applying a journal is basemend/undo_recovery.h.
//
// Header, 16 bytes:
//   0  8  magic "ORQUNDO\x1A"
//   8  2  format version (1)
//   10 1  state: 0 = open (update in progress), 1 = committed
//   11 1  the state byte's bitwise complement
//   12 4  CRC-32 of bytes 0..9 (the state bytes are rewritten on commit and
//         checked by their complement instead)
// State bytes that are not each other's complement, or a state other than
// 0 or 1, are a torn state write: the journal counts as open.
//
// Records follow, each: kind (u8: 1 = FILE, 2 = RANGE), body length L
// (u32), L body bytes, CRC-32 of the record's kind, length and body (u32).
//   FILE  body: file number (u8, 0..254, numbered in order of appearance),
//               length before the update (u64), then the file's name: the
//               final component of its path as spelled on disk (1..255
//               bytes; no "/", "\" or NUL; not "." or ".."; each name once).
//               The files lie in the journal's directory.
//   RANGE body: file number (u8, of an earlier FILE record), offset (u64),
//               then the old bytes (at least 1); offset + count is at most
//               the file's length before.
// Parsing stops at the first record that is cut short, fails its CRC, has
// an unknown kind or breaks a rule above: the records before it are the
// journal, and the result says that a tail was dropped. Such a tail can only
// protect writes that were never made, since every record is on the disk
// before the change it protects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/crc32.h"

namespace orq::formats {

inline constexpr size_t UNDO_HEADER_SIZE = 16;
inline constexpr std::array<uint8_t, 8> UNDO_MAGIC = {'O', 'R', 'Q', 'U', 'N', 'D', 'O', 0x1A};
inline constexpr uint16_t UNDO_FORMAT_VERSION = 1;
// Where the two state bytes lie in the header.
inline constexpr size_t UNDO_STATE_OFFSET = 10;
inline constexpr uint8_t UNDO_KIND_FILE = 1;
inline constexpr uint8_t UNDO_KIND_RANGE = 2;
// Kind, body length and CRC around every record's body.
inline constexpr size_t UNDO_RECORD_OVERHEAD = 9;
// File number and offset before a range's old bytes.
inline constexpr size_t UNDO_RANGE_PREFIX = 9;
// File numbers run from 0 to 254.
inline constexpr size_t UNDO_MAX_FILES = 255;
inline constexpr size_t UNDO_MAX_NAME = 255;

struct UndoFile {
  uint8_t number = 0;
  uint64_t length_before = 0;
  std::string name;
};

struct UndoRange {
  uint8_t file = 0;
  uint64_t offset = 0;
  std::vector<uint8_t> old_bytes;
};

struct UndoJournal {
  bool committed = false;
  std::vector<UndoFile> files;    // in order of their numbers
  std::vector<UndoRange> ranges;  // in the order written
  bool tail_dropped = false;      // bytes after the last whole record were not a record
};

// Whether `name` may be a journal's file name (see FILE above).
bool is_undo_file_name(std::string_view name);

std::vector<uint8_t> encode_undo_header(bool committed);
// The two state bytes of the header (at UNDO_STATE_OFFSET).
std::array<uint8_t, 2> encode_undo_state(bool committed);
std::vector<uint8_t> encode_undo_file(const UndoFile& file);
std::vector<uint8_t> encode_undo_range(uint8_t file, uint64_t offset, const uint8_t* old, size_t n);

// std::nullopt: not a journal (shorter than the header, bad magic, bad
// version or bad header CRC).
std::optional<UndoJournal> parse_undo_journal(const uint8_t* data, size_t n);

}  // namespace orq::formats
