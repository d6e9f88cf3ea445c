// CRC-32 of the IEEE polynomial, reflected, as zlib's crc32() computes it:
// the check value of "123456789" is 0xCBF43926. A running CRC is continued
// by passing the previous result as `crc` (0 to start).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orq::formats {

uint32_t crc32_ieee(const uint8_t* data, size_t n, uint32_t crc = 0);

}  // namespace orq::formats
