// The two blocks a keyword listing works on: the keyword file loaded whole
// into a zero-filled buffer, and the index of 16-bit keyword numbers that
// the sort rearranges (the keyword texts never move). Both blocks come from
// a BlockAllocator, so that a run can be made to meet an allocation failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace orq::termlist {

// Records at this keyword number and beyond are not read: 16-bit keyword
// numbers of a textbase stay below it.
inline constexpr uint32_t KEYWORD_NUMBER_LIMIT = 32768;

struct KeywordBuffer {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;    // the file length cut to a multiple of 4, plus 4
  size_t loaded = 0;  // bytes of the file read into it (at most size - 1)

  std::span<const uint8_t> view() const { return {bytes.get(), size}; }
  std::span<uint8_t> view() { return {bytes.get(), size}; }
  // The zero-terminated keyword of the record with this number.
  const uint8_t* keyword(uint16_t number) const { return bytes.get() + 4u * number; }
};

struct KeywordIndex {
  std::unique_ptr<uint16_t[]> numbers;
  size_t capacity = 0;
  uint16_t count = 0;  // listed records found

  std::span<uint16_t> entries() { return {numbers.get(), count}; }
  std::span<const uint16_t> entries() const { return {numbers.get(), count}; }
};

// Hands out zero-filled blocks; nullptr when there is no memory for one.
class BlockAllocator {
 public:
  virtual ~BlockAllocator() = default;
  virtual std::unique_ptr<uint8_t[]> bytes(size_t n);
  virtual std::unique_ptr<uint16_t[]> numbers(size_t n);
};

// The allocator of ordinary runs (the free store, without exceptions).
BlockAllocator& default_allocator();

}  // namespace orq::termlist
