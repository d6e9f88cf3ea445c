// BlockReader: reads a file through one large block held in memory (256 KiB),
// so that the small reads of a scan (its 4096-byte windows) or of records
// read one after another cost one system read per block instead of one each.
// Reads are positioned: the file's own position is neither used nor moved.
//
// A read that the block holds whole is served from it; so is one that runs
// past the end of a block that ended at the end of the file (it gets what
// the file holds). Any other read fetches a new block that begins at the
// read's offset: a whole block, or, for a reader that reads ahead only as
// far as reading pays (ReadAhead::growing), as much as the read needs, at
// least LEAST_FILL bytes, after a jump, and twice the last fill when the
// read carries on from the block (begins in it or at most CARRY_ON_GAP
// bytes behind it), up to a whole block. So a reader that skips through a
// file reads what it is asked for, and one that goes through it reads in
// large blocks. A writer of the file tells the reader what it wrote
// (note_written), so the block never holds bytes the file no longer has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/file.h"

namespace orq::basemend {

inline constexpr size_t READ_BLOCK_SIZE = 256 * 1024;
// The least a growing reader fetches after a jump.
inline constexpr size_t LEAST_FILL = 512;
inline constexpr size_t CARRY_ON_GAP = 4096;

enum class ReadAhead { whole_blocks, growing };

class BlockReader {
 public:
  explicit BlockReader(platform::File& file, size_t block_size = READ_BLOCK_SIZE,
                       ReadAhead read_ahead = ReadAhead::whole_blocks)
      : file_(file), block_size_(block_size), read_ahead_(read_ahead) {}
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  size_t block_size() const { return block_size_; }

  // *bytes becomes the file's bytes from `offset` on, n of them or, at the
  // end of the file, fewer; valid until the next call. n is at most the
  // block size. A failed read leaves no block.
  platform::Status view(int64_t offset, size_t n, std::span<const uint8_t>* bytes);

  // Copies what view gives into `out`; *got < n only at the end of the
  // file. Reads longer than a block go to the file directly.
  platform::Status read(int64_t offset, uint8_t* out, size_t n, size_t* got);

  // The file's bytes [offset, offset + n) were just written: the block
  // takes them where it holds that range; one that knew where the file
  // ended and sees it grow is dropped.
  void note_written(int64_t offset, const uint8_t* bytes, size_t n);

  // Whether the block holds the file's bytes [offset, offset + n).
  bool holds(int64_t offset, size_t n) const {
    return valid_ && offset >= start_ &&
           static_cast<uint64_t>(offset - start_) + n <= filled_;
  }

  // Drops the block.
  void forget() { valid_ = false; }

 private:
  // Fetches the block at `offset` for a read of n bytes.
  platform::Status fill(int64_t offset, size_t n);

  platform::File& file_;
  size_t block_size_;
  ReadAhead read_ahead_;
  size_t last_fill_ = 0;  // bytes asked for by the last fill
  std::unique_ptr<uint8_t[]> block_;
  bool valid_ = false;
  int64_t start_ = 0;   // file offset of the block's first byte
  size_t filled_ = 0;   // bytes in the block
  bool at_end_ = false; // the block ends where the file ended when it was read
};

}  // namespace orq::basemend
