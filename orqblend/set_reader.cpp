// Reads one set object and decodes its key definitions.
#include "orqblend/set_reader.h"

#include <string>

#include "formats/byte_order.h"

namespace orq::orqblend {

using formats::ObjectIoError;
using formats::ObjectIoResult;

namespace {

ObjectIoResult malformed(const formats::ObjectEntry& entry, const char* what) {
  ObjectIoResult r;
  r.error = ObjectIoError::malformed;
  r.detail = "set " + entry.name + " at offset " + std::to_string(entry.offset) + ": " + what;
  return r;
}

// Decodes the key definitions of the object that out->buffer holds.
ObjectIoResult decode_set(const formats::ObjectEntry& entry, KeySet* out) {
  // The 16-bit field at offset 0 gives the body's start as its value plus 4: a field of 3 puts the
  // body at 7, so the buffer must hold at least 7 bytes, and exactly 7 leaves an empty body. The
  // check also keeps KeySet::body() valid, since a subspan must not begin past the buffer's end.
  uint16_t name_field = 0;
  if (!formats::get_u16(out->buffer, 0, &name_field) || out->buffer.size() < size_t{name_field} + 4u)
    return malformed(entry, "cut short before its body");
  out->body_offset = size_t{name_field} + 4u;
  switch (formats::decode_set_body(out->buffer, out->body_offset, &out->definitions)) {
    case formats::SetDecodeError::none: return {};
    case formats::SetDecodeError::unterminated:
      return malformed(entry, "last key definition not ended by a zero byte");
    case formats::SetDecodeError::too_long: return malformed(entry, "body too long");
    case formats::SetDecodeError::bad_offset: return malformed(entry, "cut short before its body");
  }
  return {};
}

}  // namespace

ObjectIoResult read_set(const formats::ObjectEntry& entry, platform::File& in, KeySet* out) {
  // Cleared before the read, so that a reused KeySet whose read fails does not keep starts that
  // index the previous object's bytes.
  out->definitions.clear();
  ObjectIoResult r = formats::read_object_bytes(entry, in, &out->buffer);
  if (!r.ok()) return r;
  return decode_set(entry, out);
}

// Differs from the other overload only in where the bytes come from; decoding works on
// out->buffer, so both refuse the same sets.
ObjectIoResult read_set(const formats::ObjectEntry& entry, formats::BlockReader& in, KeySet* out) {
  out->definitions.clear();
  ObjectIoResult r = formats::read_object_bytes(entry, in, &out->buffer);
  if (!r.ok()) return r;
  return decode_set(entry, out);
}

}  // namespace orq::orqblend
