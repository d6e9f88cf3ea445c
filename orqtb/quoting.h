// How orqtb shows stored bytes (keywords, names) in its listing and its
// violation lines: in double quotes, printable ASCII as itself, '"' and '\'
// with a backslash, every other byte (control bytes, code page 437 bytes
// from 0x80 up) as \xHH, so that the output is plain ASCII and every
// stored byte can be read back from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orq::orqtb {

std::string quote_bytes(std::string_view bytes);

// "FE 92 05 00": bytes in two-digit upper-case hexadecimal.
std::string hex_bytes(std::span<const uint8_t> bytes);

// "0x00FE": a 16-bit number in four hexadecimal digits.
std::string hex16(uint16_t value);

}  // namespace orq::orqtb
