// Tests of the CRC-16 used for the change fingerprints.
#include "gdn/designer/crc16.h"

#include <gtest/gtest.h>

#include <string>

namespace orq::gdn {
namespace {

uint16_t crc_of(const std::string& s, uint16_t start = 0) {
  return crc16_update(reinterpret_cast<const uint8_t*>(s.data()), s.size(), start);
}

// Bitwise reference: reflected polynomial 0x8408, no inversion.
uint16_t reference(const std::string& s, uint16_t crc) {
  for (unsigned char b : s) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
  }
  return crc;
}

TEST(Crc16, KermitCheckValue) { EXPECT_EQ(crc_of("123456789"), 0x2189); }

TEST(Crc16, MatchesTheBitwiseDefinition) {
  const std::string inputs[] = {"", "A", "\xFF\x00\x80", std::string(300, '\xA5'), "Set Field Parameters"};
  for (const std::string& s : inputs) {
    for (uint16_t start : {0x0000, 0xFFFF, 0x1D0F}) EXPECT_EQ(crc_of(s, start), reference(s, start)) << s;
  }
}

TEST(Crc16, ChainsAndLengthZeroKeepsTheValue) {
  EXPECT_EQ(crc_of("6789", crc_of("12345")), 0x2189);
  EXPECT_EQ(crc16_update(nullptr, 0, 0xBEEF), 0xBEEF);
}

}  // namespace
}  // namespace orq::gdn
