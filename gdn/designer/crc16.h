// crc16_update: the reflected CCITT CRC-16 (reversed polynomial 0x8408), no
// inversion; the caller chains calls from its own start value. Started at 0
// it is CRC-16/KERMIT. Used for the template's change fingerprints.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orq::gdn {

uint16_t crc16_update(const uint8_t* bytes, size_t length, uint16_t crc);

}  // namespace orq::gdn
