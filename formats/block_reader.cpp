// Reads served from a block in memory (see block_reader.h).
#include "formats/block_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orq::formats {

BlockReader::BlockReader(platform::File& file, size_t block_size)
    : file_(file), block_size_(std::max<size_t>(block_size, 1)) {}

platform::Status BlockReader::read_at(int64_t offset, void* dst, size_t n, size_t* got) {
  auto* out = static_cast<uint8_t*>(dst);
  *got = 0;
  while (*got < n) {
    const int64_t at = offset + static_cast<int64_t>(*got);
    const int64_t end = start_ + static_cast<int64_t>(size_);
    const size_t need = n - *got;
    if (at >= start_ && at < end) {
      const size_t from = static_cast<size_t>(at - start_);
      const size_t held = size_ - from;
      // Served from the block when all of it is there, when the file ends
      // there, or when the block already begins at `at` and can hold no more.
      if (held >= need || ends_file_ || from == 0) {
        const size_t take = std::min(need, held);
        std::memcpy(out + *got, block_.get() + from, take);
        *got += take;
        continue;
      }
    } else if (ends_file_ && at >= end) {
      break;
    }
    const platform::Status status = fill(at, need);
    if (!status.ok()) return status;
    if (size_ == 0) break;  // nothing at `at`: the file ends there
  }
  return platform::Status::success();
}

platform::Status BlockReader::view(int64_t offset, size_t n, std::span<const uint8_t>* out) {
  *out = {};
  if (n > block_size_) return platform::Status::of(EINVAL);
  const int64_t end = start_ + static_cast<int64_t>(size_);
  const bool held = offset >= start_ && offset + static_cast<int64_t>(n) <= end;
  if (!held && !(ends_file_ && offset >= start_ && offset <= end)) {
    if (platform::Status status = fill(offset, n); !status.ok()) return status;
  }
  const size_t from = static_cast<size_t>(offset - start_);
  *out = std::span<const uint8_t>(block_.get() + from, std::min(n, size_ - from));
  return platform::Status::success();
}

platform::Status BlockReader::fill(int64_t offset, size_t wanted) {
  const int64_t end = start_ + static_cast<int64_t>(size_);
  // A read that begins inside the block or right after it continues in file
  // order: the bytes from `offset` on move to the front of the block and
  // the rest of the block is read from where the file stands.
  const bool continues = offset >= start_ && offset <= end;
  const size_t keep = continues ? static_cast<size_t>(end - offset) : 0;
  const int64_t read_from = continues ? end : offset;
  const size_t ask = continues ? block_size_ - keep
                               : std::min(block_size_, std::max(SMALL_BLOCK, wanted));
  if (!block_) block_.reset(new uint8_t[block_size_]);
  if (keep > 0) std::memmove(block_.get(), block_.get() + (offset - start_), keep);
  const bool file_ended = continues && ends_file_;
  start_ = offset;
  size_ = keep;
  ends_file_ = file_ended;
  if (file_ended || ask == 0) return platform::Status::success();
  if (position_ != read_from) {
    position_ = -1;
    if (platform::Status status = file_.seek(read_from); !status.ok()) return status;
  }
  size_t got = 0;
  const platform::Status status = platform::read_exactly(file_, block_.get() + keep, ask, &got);
  if (!status.ok()) {
    position_ = -1;
    return status;
  }
  size_ = keep + got;
  ends_file_ = got < ask;
  position_ = read_from + static_cast<int64_t>(got);
  return status;
}

}  // namespace orq::formats
