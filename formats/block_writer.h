// BlockWriter: appends to a file through a block in memory, written out
// whenever it fills and on flush, so that many small appends cost one write
// per block. A failed write is kept: every later append or flush returns it
// and writes nothing more, as a run that stops at its first failed write
// would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/file.h"

namespace orq::formats {

class BlockWriter {
 public:
  static constexpr size_t BLOCK_SIZE = 256 * 1024;

  explicit BlockWriter(platform::File& file, size_t block_size = BLOCK_SIZE);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  platform::WriteResult append(std::span<const uint8_t> bytes);
  // Writes what the block holds.
  platform::WriteResult flush();

 private:
  platform::WriteResult write_block();

  platform::File& file_;
  size_t block_size_;
  std::unique_ptr<uint8_t[]> block_;
  size_t size_ = 0;  // bytes waiting in the block
  platform::WriteResult failure_;
};

}  // namespace orq::formats
