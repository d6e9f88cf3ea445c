// Table-driven CRC-32 (polynomial 0xEDB88320, reflected), one byte a step.
#include "formats/crc32.h"

#include <array>

namespace orq::formats {
namespace {

constexpr std::array<uint32_t, 256> make_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    // Entry 128 shows the loop: seven plain shifts bring it to 1, and the eighth drops that bit
    // and leaves 0xEDB88320.
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> TABLE = make_table();

}  // namespace

uint32_t crc32_ieee(const uint8_t* data, size_t n, uint32_t crc) {
  // Undoes the final inversion of an earlier result, so a CRC can continue across buffers; with n
  // = 0, crc comes back unchanged.
  uint32_t c = ~crc;
  for (size_t i = 0; i < n; ++i) c = TABLE[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace orq::formats
