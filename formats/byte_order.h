// Little-endian encoding helpers with bounds-checked readers: every number in
// every file of the system is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orq::formats {

// Reads a 16-bit number at `offset`; false when the bytes are not all there.
inline bool get_u16(std::span<const uint8_t> bytes, size_t offset, uint16_t* out) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return false;
  *out = static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return true;
}

inline bool get_u32(std::span<const uint8_t> bytes, size_t offset, uint32_t* out) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return false;
  *out = static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
  return true;
}

inline bool get_u64(std::span<const uint8_t> bytes, size_t offset, uint64_t* out) {
  if (offset > bytes.size() || bytes.size() - offset < 8) return false;
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<size_t>(i)];
  *out = value;
  return true;
}

inline void put_u16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void put_u64(std::vector<uint8_t>& out, uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes into an existing buffer; the caller guarantees the room.
inline void store_u16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void store_u32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace orq::formats
