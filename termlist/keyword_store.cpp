// Zero-filled allocation of the keyword buffer and index.
#include "termlist/keyword_store.h"

#include <new>

namespace orq::termlist {

std::unique_ptr<uint8_t[]> BlockAllocator::bytes(size_t n) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n]());
}

std::unique_ptr<uint16_t[]> BlockAllocator::numbers(size_t n) {
  return std::unique_ptr<uint16_t[]>(new (std::nothrow) uint16_t[n]());
}

BlockAllocator& default_allocator() {
  static BlockAllocator allocator;
  return allocator;
}

}  // namespace orq::termlist
