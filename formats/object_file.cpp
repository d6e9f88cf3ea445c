// The object container's header, scan window and object encoding, and the
// key codes of set bodies.
#include "formats/object_file.h"

#include <algorithm>
#include <limits>

#include "formats/byte_order.h"
#include "formats/textbase_header.h"

namespace orq::formats {

// Encodes and decodes the container in memory, from the file header down to single key codes. On
// the reading side, check_object_header judges the first bytes, decode_scan_window turns the start
// of one object into an entry, and decode_set_body splits a set's body by repeated next_key_code
// calls. The encoders append the matching layouts to a vector. Nothing is kept between calls:
// positions and results travel through the arguments.
std::array<uint8_t, OBJECT_HEADER_SIZE> encode_object_header() {
  return {ORQ_MAGIC[0], ORQ_MAGIC[1], ORQ_MAGIC[2], OBJECT_FORMAT_VERSION & 0xFF,
          OBJECT_FORMAT_VERSION >> 8};
}

ObjectHeaderVerdict check_object_header(std::span<const uint8_t> bytes) {
  // Length is judged first, so the magic and the version are looked at only when five bytes are
  // there.
  if (bytes.size() < OBJECT_HEADER_SIZE) return ObjectHeaderVerdict::too_short;
  if (!has_orq_magic(bytes)) return ObjectHeaderVerdict::bad_magic;
  uint16_t version = 0;
  get_u16(bytes, HEADER_VERSION_OFFSET, &version);
  if (version != OBJECT_FORMAT_VERSION) return ObjectHeaderVerdict::refused_version;
  return ObjectHeaderVerdict::ok;
}

ObjectScanError decode_scan_window(std::span<const uint8_t> window, int32_t offset,
                                   ObjectEntry* out) {
  uint16_t n = 0;
  if (!get_u16(window, 0, &n)) return ObjectScanError::cut_short;
  if (n > MAX_NAME_FIELD) return ObjectScanError::name_field_too_long;
  uint16_t m = 0;
  if (!get_u16(window, size_t{2} + n, &m)) return ObjectScanError::cut_short;
  const auto name_begin = window.begin() + 2;
  // The body-length word was read from behind the N bytes, so the whole field lies inside the
  // window. With N = 0 the range is empty and the name counts as unterminated.
  const auto name_end = std::find(name_begin, name_begin + n, uint8_t{0});
  if (name_end == name_begin + n) return ObjectScanError::name_unterminated;
  const size_t total = size_t{n} + m + 4;
  if (total > MAX_OBJECT_LENGTH) return ObjectScanError::object_too_long;
  out->offset = offset;
  out->name.assign(name_begin, name_end);
  // The limit above makes this cast lossless. N = 5 and M = 10 give 19, whether or not the body's
  // bytes are in the window.
  out->total_length = static_cast<uint16_t>(total);
  return ObjectScanError::none;
}

const char* object_scan_error_text(ObjectScanError error) {
  switch (error) {
    case ObjectScanError::none: return "no error";
    case ObjectScanError::cut_short: return "object cut short by the end of the file";
    case ObjectScanError::name_field_too_long: return "name field longer than 256 bytes";
    case ObjectScanError::name_unterminated: return "name not ended inside its field";
    case ObjectScanError::object_too_long: return "object longer than 32767 bytes";
  }
  return "unknown error";
}

bool append_object(std::vector<uint8_t>& out, std::string_view name,
                   std::span<const uint8_t> body) {
  constexpr size_t WORD_MAX = std::numeric_limits<uint16_t>::max();
  // These are the limits of the length words, wider than the scan's: a name field over 256 bytes
  // is encoded here but refused by decode_scan_window.
  if (name.size() + 1 > WORD_MAX || body.size() > WORD_MAX) return false;
  put_u16(out, static_cast<uint16_t>(name.size() + 1));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  put_u16(out, static_cast<uint16_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return true;
}

std::vector<uint8_t> encode_object(std::string_view name, std::span<const uint8_t> body) {
  std::vector<uint8_t> out;
  if (!append_object(out, name, body)) return {};
  return out;
}

bool next_key_code(std::span<const uint8_t> bytes, size_t* pos, uint16_t* code) {
  if (*pos >= bytes.size()) return false;
  const uint8_t b = bytes[*pos];
  if (b != KEY_PREFIX_EXTENDED && b != KEY_PREFIX_SPECIAL) {
    *code = b;
    *pos += 1;
    return true;
  }
  // A prefix as the last byte leaves *pos and *code as they were.
  if (bytes.size() - *pos < 2) return false;
  const uint16_t key_class = b == KEY_PREFIX_EXTENDED ? KEY_CLASS_EXTENDED : KEY_CLASS_SPECIAL;
  *code = static_cast<uint16_t>(key_class + bytes[*pos + 1]);
  *pos += 2;
  return true;
}

SetDecodeError decode_set_body(std::span<const uint8_t> buffer, size_t body_offset,
                               std::vector<KeyDefinition>* out) {
  out->clear();
  if (body_offset > buffer.size()) return SetDecodeError::bad_offset;
  // Both limits keep the casts below lossless: a start fits 32 bits and a length fits 16.
  if (buffer.size() - body_offset > MAX_OBJECT_LENGTH ||
      buffer.size() > std::numeric_limits<uint32_t>::max()) {
    return SetDecodeError::too_long;
  }
  size_t pos = body_offset;
  while (pos < buffer.size()) {
    KeyDefinition definition;
    definition.start = static_cast<uint32_t>(pos);
    bool first = true;
    for (;;) {
      if (pos >= buffer.size()) return SetDecodeError::unterminated;
      // A zero ends the definition only where a code would begin. In F2 06 F2 00 00 the first zero
      // belongs to code 0x0200 and the second is the terminator.
      if (buffer[pos] == 0) {
        ++pos;
        break;
      }
      uint16_t code = 0;
      if (!next_key_code(buffer, &pos, &code)) return SetDecodeError::unterminated;
      if (first) definition.key = code;
      first = false;
    }
    definition.length = static_cast<uint16_t>(pos - definition.start);
    out->push_back(definition);
  }
  return SetDecodeError::none;
}

std::vector<uint16_t> definition_key_codes(std::span<const uint8_t> definition) {
  std::vector<uint16_t> codes;
  size_t pos = 0;
  uint16_t code = 0;
  // The zero test must come before the call, since next_key_code would report the terminator as
  // code 0.
  while (pos < definition.size() && definition[pos] != 0 &&
         next_key_code(definition, &pos, &code)) {
    codes.push_back(code);
  }
  return codes;
}

bool encode_key_code(uint16_t code, std::vector<uint8_t>& out) {
  const uint8_t low = static_cast<uint8_t>(code & 0xFF);
  switch (code >> 8) {
    case 0:
      // Stored alone, these bytes would read back as a terminator or a prefix. As the second byte
      // of a prefixed code they are fine.
      if (low == 0 || low == KEY_PREFIX_EXTENDED || low == KEY_PREFIX_SPECIAL) return false;
      out.push_back(low);
      return true;
    case 1:
      out.push_back(KEY_PREFIX_EXTENDED);
      out.push_back(low);
      return true;
    case 2:
      out.push_back(KEY_PREFIX_SPECIAL);
      out.push_back(low);
      return true;
    default:
      return false;
  }
}

bool encode_key_definition(std::span<const uint16_t> codes, std::vector<uint8_t>& out) {
  // Codes are gathered here first, so a bad code late in the list leaves out untouched.
  std::vector<uint8_t> bytes;
  for (uint16_t code : codes) {
    if (!encode_key_code(code, bytes)) return false;
  }
  bytes.push_back(0);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace orq::formats
