// Table-driven CRC-16 (reflected CCITT), one byte at a time.
#include "gdn/designer/crc16.h"

#include <array>

namespace orq::gdn {
namespace {

constexpr std::array<uint16_t, 256> make_table() {
  std::array<uint16_t, 256> table{};
  for (unsigned n = 0; n < 256; ++n) {
    unsigned v = n;
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ 0x8408 : v >> 1;
    table[n] = static_cast<uint16_t>(v);
  }
  return table;
}

constexpr std::array<uint16_t, 256> TABLE = make_table();

}  // namespace

uint16_t crc16_update(const uint8_t* bytes, size_t length, uint16_t crc) {
  for (size_t i = 0; i < length; ++i) {
    crc = static_cast<uint16_t>((crc >> 8) ^ TABLE[(crc ^ bytes[i]) & 0xFF]);
  }
  return crc;
}

}  // namespace orq::gdn
