// Encoding and parsing of the undo journal (layout in undo_journal.h).
#include "formats/undo_journal.h"

#include <algorithm>
#include <span>

#include "formats/byte_order.h"

namespace orq::formats {
namespace {

// The record around `body`: kind, length, body, CRC of all three.
std::vector<uint8_t> encode_record(uint8_t kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  out.reserve(body.size() + UNDO_RECORD_OVERHEAD);
  out.push_back(kind);
  put_u32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  // The CRC is computed before put_u32 appends it, so it covers the kind, length and body but not
  // itself. The length field counts the body alone.
  put_u32(out, crc32_ieee(out.data(), out.size()));
  return out;
}

bool parse_file(std::span<const uint8_t> body, UndoJournal& journal) {
  // The shortest body is a 1-byte number, an 8-byte length and one name character.
  if (body.size() < 1 + 8 + 1) return false;
  UndoFile file;
  file.number = body[0];
  // Files must be numbered 0, 1, 2 in the order they appear, which makes a file's number its index
  // in journal.files. parse_range relies on this.
  if (file.number != journal.files.size() || journal.files.size() >= UNDO_MAX_FILES) return false;
  get_u64(body, 1, &file.length_before);
  file.name.assign(reinterpret_cast<const char*>(body.data()) + 9, body.size() - 9);
  if (!is_undo_file_name(file.name)) return false;
  for (const UndoFile& other : journal.files) {
    if (other.name == file.name) return false;
  }
  journal.files.push_back(std::move(file));
  return true;
}

bool parse_range(std::span<const uint8_t> body, UndoJournal& journal) {
  if (body.size() < UNDO_RANGE_PREFIX + 1) return false;
  UndoRange range;
  range.file = body[0];
  // A range can refer only to a file whose record came earlier in the journal.
  if (range.file >= journal.files.size()) return false;
  get_u64(body, 1, &range.offset);
  const uint64_t count = body.size() - UNDO_RANGE_PREFIX;
  const uint64_t length_before = journal.files[range.file].length_before;
  // The first test keeps the subtraction from wrapping, and no sum is formed that could overflow.
  // With a length of 100 and offset 96, 4 old bytes are accepted and 5 are refused.
  if (range.offset > length_before || length_before - range.offset < count) return false;
  range.old_bytes.assign(body.begin() + UNDO_RANGE_PREFIX, body.end());
  journal.ranges.push_back(std::move(range));
  return true;
}

}  // namespace

bool is_undo_file_name(std::string_view name) {
  // The two dot names are refused only as whole names, so "..a" passes.
  if (name.empty() || name.size() > UNDO_MAX_NAME || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

std::array<uint8_t, 2> encode_undo_state(bool committed) {
  const uint8_t state = committed ? 1 : 0;
  // The second byte is the complement of the first: 1, 0xFE when committed and 0, 0xFF when not.
  // The cast is needed because ~ works on int.
  return {state, static_cast<uint8_t>(~state)};
}

std::vector<uint8_t> encode_undo_header(bool committed) {
  std::vector<uint8_t> out(UNDO_MAGIC.begin(), UNDO_MAGIC.end());
  put_u16(out, UNDO_FORMAT_VERSION);
  const std::array<uint8_t, 2> state = encode_undo_state(committed);
  out.insert(out.end(), state.begin(), state.end());
  // The CRC stops short of the state bytes, so the state can be overwritten in place without
  // making the header CRC wrong.
  put_u32(out, crc32_ieee(out.data(), UNDO_STATE_OFFSET));
  return out;
}

std::vector<uint8_t> encode_undo_file(const UndoFile& file) {
  std::vector<uint8_t> body;
  body.push_back(file.number);
  put_u64(body, file.length_before);
  body.insert(body.end(), file.name.begin(), file.name.end());
  return encode_record(UNDO_KIND_FILE, body);
}

std::vector<uint8_t> encode_undo_range(uint8_t file, uint64_t offset, const uint8_t* old, size_t n) {
  std::vector<uint8_t> body;
  body.reserve(UNDO_RANGE_PREFIX + n);
  body.push_back(file);
  put_u64(body, offset);
  body.insert(body.end(), old, old + n);
  return encode_record(UNDO_KIND_RANGE, body);
}

// A damaged header yields no journal at all, whereas a damaged record ends the parse and keeps the
// records before it.
std::optional<UndoJournal> parse_undo_journal(const uint8_t* data, size_t n) {
  const std::span<const uint8_t> bytes(data, n);
  if (n < UNDO_HEADER_SIZE || !std::equal(UNDO_MAGIC.begin(), UNDO_MAGIC.end(), bytes.begin()))
    return std::nullopt;
  uint16_t version = 0;
  uint32_t header_crc = 0;
  get_u16(bytes, 8, &version);
  get_u32(bytes, 12, &header_crc);
  if (header_crc != crc32_ieee(data, UNDO_STATE_OFFSET) || version != UNDO_FORMAT_VERSION)
    return std::nullopt;

  UndoJournal journal;
  const uint8_t state = bytes[UNDO_STATE_OFFSET];
  const uint8_t check = bytes[UNDO_STATE_OFFSET + 1];
  // Any other pair, such as 1 followed by 0xFF, counts as not committed.
  journal.committed = state == 1 && check == static_cast<uint8_t>(~state);

  size_t at = UNDO_HEADER_SIZE;
  while (at < n) {
    uint32_t length = 0;
    // The tests run in this order so that no unsigned subtraction wraps. With 24 bytes left, the
    // kind, length and CRC take 9, so a length of up to 15 passes.
    if (!get_u32(bytes, at + 1, &length) || n - at - 5 < length || n - at - 5 - length < 4) break;
    const size_t body_end = at + 5 + length;
    uint32_t crc = 0;
    get_u32(bytes, body_end, &crc);
    if (crc != crc32_ieee(data + at, body_end - at)) break;
    const std::span<const uint8_t> body = bytes.subspan(at + 5, length);
    const uint8_t kind = bytes[at];
    const bool taken = (kind == UNDO_KIND_FILE && parse_file(body, journal)) ||
                       (kind == UNDO_KIND_RANGE && parse_range(body, journal));
    // An unknown kind, or a record that breaks a rule despite a matching CRC, also ends the parse,
    // and nothing after it is read.
    if (!taken) break;
    at = body_end + 4;
  }
  // Without a break, the last record ends exactly at n.
  journal.tail_dropped = at < n;
  return journal;
}

}  // namespace orq::formats
