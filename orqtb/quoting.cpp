// Quoting of stored bytes for the listing and the violation lines.
#include "orqtb/quoting.h"

namespace orq::orqtb {

namespace {
constexpr char HEX[] = "0123456789ABCDEF";

void append_hex(std::string& out, uint8_t byte) {
  out += HEX[byte >> 4];
  out += HEX[byte & 0x0F];
}
}  // namespace

std::string quote_bytes(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // The range tests below need the value as 0 to 255, also where char is signed.
    const auto byte = static_cast<uint8_t>(c);
    // A stored backslash is doubled, so the four stored characters \x82 appear as \\x82 and cannot
    // be mistaken for the single byte 0x82.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      append_hex(out, byte);
    }
  }
  return out + "\"";
}

std::string hex_bytes(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t byte : bytes) {
    // A space goes before every byte but the first; no bytes give an empty string.
    if (!out.empty()) out += ' ';
    append_hex(out, byte);
  }
  return out;
}

std::string hex16(uint16_t value) {
  std::string out = "0x";
  append_hex(out, static_cast<uint8_t>(value >> 8));
  append_hex(out, static_cast<uint8_t>(value & 0xFF));
  return out;
}

}  // namespace orq::orqtb
