// The block reader: one block of the file, refilled at the offset of a read
// that it does not hold.
#include "basemend/block_reader.h"

#include <algorithm>
#include <cstring>

namespace orq::basemend {

platform::Status BlockReader::fill(int64_t offset, size_t n) {
  if (!block_) block_ = std::make_unique_for_overwrite<uint8_t[]>(block_size_);
  size_t size = block_size_;
  if (read_ahead_ == ReadAhead::growing) {
    // A read at most CARRY_ON_GAP bytes behind the block goes on through
    // the file (records with their padding between them, say).
    const bool carries_on = valid_ && offset >= start_ &&
                            static_cast<uint64_t>(offset - start_) <= filled_ + CARRY_ON_GAP;
    size = std::min(block_size_, std::max(n, carries_on ? 2 * last_fill_ : LEAST_FILL));
  }
  valid_ = false;
  size_t got = 0;
  if (platform::Status s = platform::read_exactly_at(file_, offset, block_.get(), size, &got);
      !s.ok())
    return s;
  valid_ = true;
  start_ = offset;
  filled_ = got;
  at_end_ = got < size;
  last_fill_ = size;
  return platform::Status::success();
}

platform::Status BlockReader::view(int64_t offset, size_t n, std::span<const uint8_t>* bytes) {
  n = std::min(n, block_size_);
  const bool inside =
      valid_ && offset >= start_ && static_cast<uint64_t>(offset - start_) <= filled_;
  if (!inside || (filled_ - static_cast<size_t>(offset - start_) < n && !at_end_)) {
    if (platform::Status s = fill(offset, n); !s.ok()) {
      *bytes = {};
      return s;
    }
  }
  const size_t in_block = static_cast<size_t>(offset - start_);
  *bytes = std::span<const uint8_t>(block_.get() + in_block, std::min(n, filled_ - in_block));
  return platform::Status::success();
}

platform::Status BlockReader::read(int64_t offset, uint8_t* out, size_t n, size_t* got) {
  *got = 0;
  if (n > block_size_) return platform::read_exactly_at(file_, offset, out, n, got);
  std::span<const uint8_t> bytes;
  if (platform::Status s = view(offset, n, &bytes); !s.ok()) return s;
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  *got = bytes.size();
  return platform::Status::success();
}

void BlockReader::note_written(int64_t offset, const uint8_t* bytes, size_t n) {
  if (!valid_ || n == 0) return;
  const int64_t block_end = start_ + static_cast<int64_t>(filled_);
  const int64_t write_end = offset + static_cast<int64_t>(n);
  if (at_end_ && write_end > block_end) {
    // The file grew behind the block, which took its end for the file's.
    valid_ = false;
    return;
  }
  const int64_t from = std::max(offset, start_);
  const int64_t to = std::min(write_end, block_end);
  if (from >= to) return;
  std::memcpy(block_.get() + (from - start_), bytes + (from - offset),
              static_cast<size_t>(to - from));
}

}  // namespace orq::basemend
