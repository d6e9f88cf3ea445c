// BlockReader: positioned reads of one file served from a block held in
// memory. A read that continues where the block ends brings in the next
// large block (one seek at most and one read for many small reads in file
// order); a read elsewhere brings in only a small block from its offset, so
// that reads that jump about cost no more than reading each place alone.
// While a BlockReader reads a file, nothing else moves the file's position:
// the reader skips the seek when the file is already where it must read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/file.h"
#include "platform/status.h"

namespace orq::formats {

class BlockReader {
 public:
  static constexpr size_t BLOCK_SIZE = 256 * 1024;
  static constexpr size_t SMALL_BLOCK = 4096;

  explicit BlockReader(platform::File& file, size_t block_size = BLOCK_SIZE);
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Copies up to n bytes from `offset` on into dst. *got < n with an ok
  // status means the file ends first. A failed seek or read is returned as
  // the file reported it; what was copied before it stays in dst.
  platform::Status read_at(int64_t offset, void* dst, size_t n, size_t* got);

  // Makes up to n bytes from `offset` on lie together in the block and
  // sets *out to them, without copying: fewer than n when the file ends
  // first. n may be at most the block size. The bytes stay valid until the
  // next call.
  platform::Status view(int64_t offset, size_t n, std::span<const uint8_t>* out);

  size_t block_size() const { return block_size_; }

  // The file's length, asked of the file.
  platform::Status length(int64_t* size) { return file_.length(size); }

 private:
  // Replaces the block with the bytes from `offset` on; `wanted` is how many
  // the caller still needs.
  platform::Status fill(int64_t offset, size_t wanted);

  platform::File& file_;
  size_t block_size_;
  std::unique_ptr<uint8_t[]> block_;
  int64_t start_ = 0;      // file offset of the block's first byte
  size_t size_ = 0;        // bytes the block holds
  bool ends_file_ = false;  // the file ended at start_ + size_
  int64_t position_ = -1;  // the file's position after the last read; -1: not known
};

}  // namespace orq::formats
