// Appends through a block in memory (see block_writer.h).
#include "formats/block_writer.h"

#include <algorithm>
#include <cstring>

namespace orq::formats {

// Collects appended bytes in a block and writes it out each time it fills; flush writes a partly
// filled one. No destructor flushes, so bytes still waiting are lost unless the caller flushes
// last. A block size of 0 becomes 1, since append could not advance otherwise.
BlockWriter::BlockWriter(platform::File& file, size_t block_size)
    : file_(file), block_size_(std::max<size_t>(block_size, 1)) {}

platform::WriteResult BlockWriter::append(std::span<const uint8_t> bytes) {
  if (!failure_.ok()) return failure_;
  if (!block_ && !bytes.empty()) block_.reset(new uint8_t[block_size_]);
  while (!bytes.empty()) {
    const size_t take = std::min(bytes.size(), block_size_ - size_);
    std::memcpy(block_.get() + size_, bytes.data(), take);
    size_ += take;
    bytes = bytes.subspan(take);
    // With a block of 16, appending 20 bytes writes 16 here and leaves 4 waiting.
    if (size_ == block_size_) {
      if (platform::WriteResult r = write_block(); !r.ok()) return r;
    }
  }
  return {};
}

platform::WriteResult BlockWriter::flush() {
  if (!failure_.ok()) return failure_;
  if (size_ == 0) return {};
  return write_block();
}

platform::WriteResult BlockWriter::write_block() {
  const platform::WriteResult r = platform::write_exactly(file_, block_.get(), size_);
  size_ = 0;
  if (!r.ok()) failure_ = r;
  return r;
}

}  // namespace orq::formats
