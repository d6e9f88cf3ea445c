// The object file container shared by keystroke macro, named macro and
// template files, and the key codes inside keystroke macro sets. Pure
// functions over byte buffers; the file-level operations are in object_io.h.
//
// File:   "ORQ", version low, version high (1, 1 when written), then objects
//         laid end to end up to the end of the file.
// Object: u16 N (name field length, zero byte included), N bytes name field
//         (name, zero), u16 M (body length), M bytes body. Total N + M + 4.
// Set body (.MAC): key definitions laid end to end, each a sequence of key
//         codes ended by a zero byte where a code would begin. A code is
//         0xF1 b (0x0100 + b), 0xF2 b (0x0200 + b) or one other byte b.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orq::formats {

inline constexpr size_t OBJECT_HEADER_SIZE = 5;
inline constexpr uint16_t OBJECT_FORMAT_VERSION = 0x0101;
inline constexpr size_t MAX_NAME_FIELD = 256;
inline constexpr size_t SCAN_WINDOW = 260;
inline constexpr size_t MAX_OBJECT_LENGTH = 32767;
inline constexpr size_t OBJECT_COPY_CHUNK = 4096;

inline constexpr uint8_t KEY_PREFIX_EXTENDED = 0xF1;
inline constexpr uint8_t KEY_PREFIX_SPECIAL = 0xF2;
inline constexpr uint16_t KEY_CLASS_EXTENDED = 0x0100;
inline constexpr uint16_t KEY_CLASS_SPECIAL = 0x0200;

// "ORQ", 1, 1.
std::array<uint8_t, OBJECT_HEADER_SIZE> encode_object_header();

enum class ObjectHeaderVerdict {
  ok,
  too_short,        // fewer than 5 bytes
  bad_magic,        // first three bytes not "ORQ" (case counts)
  refused_version,  // any format version other than 0x0101
};

ObjectHeaderVerdict check_object_header(std::span<const uint8_t> bytes);

// One object of a file's directory.
struct ObjectEntry {
  int32_t offset = 0;         // file offset of the name-length word
  std::string name;           // the name, without its zero byte
  uint16_t total_length = 0;  // N + M + 4
};

enum class ObjectScanError {
  none,
  cut_short,          // the window ends before the body-length word
  name_field_too_long,  // N > 256
  name_unterminated,  // no zero byte inside the N bytes of the name field
  object_too_long,    // N + M + 4 > 32767
};

// Decodes the window read at the start of one object (up to 260 bytes; a
// shorter window is normal at the last object) into an entry at `offset`.
ObjectScanError decode_scan_window(std::span<const uint8_t> window, int32_t offset,
                                   ObjectEntry* out);

// A short description of a scan error, for the detail of a failure.
const char* object_scan_error_text(ObjectScanError error);

// Appends one object. False (nothing appended) when the name field or the
// body does not fit its 16-bit length word.
bool append_object(std::vector<uint8_t>& out, std::string_view name,
                   std::span<const uint8_t> body);
// The bytes of one object; empty when it cannot be encoded (see above).
std::vector<uint8_t> encode_object(std::string_view name, std::span<const uint8_t> body);

// One key definition of a set: its key code (the first code), the place of
// its first byte in the buffer given to decode_set_body, and its length
// through the terminating zero.
struct KeyDefinition {
  uint16_t key = 0;
  uint32_t start = 0;
  uint16_t length = 0;
};

enum class SetDecodeError {
  none,
  unterminated,  // the last definition has no zero byte before the body ends
  too_long,      // body longer than an object may be
  bad_offset,    // body_offset beyond the end of the buffer
};

// Decodes the set body buffer[body_offset, end) into its key definitions,
// in body order; starts are offsets into `buffer`. Never reads beyond the
// buffer. An empty body gives no definitions. On an error *out holds the
// complete definitions before the faulty one.
SetDecodeError decode_set_body(std::span<const uint8_t> buffer, size_t body_offset,
                               std::vector<KeyDefinition>* out);

// Reads the key code that begins at *pos (a zero byte gives code 0) and
// moves *pos past it. False when the code's second byte is missing.
bool next_key_code(std::span<const uint8_t> bytes, size_t* pos, uint16_t* code);

// The key codes of one definition (its bytes, terminating zero included or
// not), in order, without the terminator. The first is the bound key.
std::vector<uint16_t> definition_key_codes(std::span<const uint8_t> definition);

// Appends the stored form of a key code. False for codes that have none:
// 0 (the terminator), 0xF1, 0xF2 and anything above 0x02FF.
bool encode_key_code(uint16_t code, std::vector<uint8_t>& out);

// Appends one definition: its codes, then the terminating zero. An empty
// list gives the lone zero byte, the definition of key code 0. False
// (nothing appended) when a code cannot be encoded.
bool encode_key_definition(std::span<const uint16_t> codes, std::vector<uint8_t>& out);

}  // namespace orq::formats
