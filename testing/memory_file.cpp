// MemoryFile: an in-memory platform::File with optional short reads, a
// capacity limit and injected read/write failures.
#include "testing/memory_file.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace orq::testing {

// Implements the file operations over a byte vector and one shared position, which reads and
// writes advance and seek sets. Once closed_ is set, every operation here returns EBADF, a second
// close included. Reads and writes on an open file are counted before the failure checks, so a
// failing call counts too and failures persist from the chosen call on. A read at or past the end
// succeeds with a count of 0.
platform::Status MemoryFile::read(void* buf, size_t n, size_t* got) {
  *got = 0;
  if (closed_) return platform::Status::of(EBADF);
  ++reads_;
  if (fail_read_nth_ > 0 && reads_ >= fail_read_nth_) return platform::Status::of(fail_read_error_);
  const size_t size = data_.size();
  const size_t pos = static_cast<size_t>(pos_);
  if (pos >= size) return {};
  size_t count = std::min(n, size - pos);
  if (max_read_ > 0) count = std::min(count, max_read_);
  std::memcpy(buf, data_.data() + pos, count);
  pos_ += static_cast<int64_t>(count);
  *got = count;
  return {};
}

platform::Status MemoryFile::write(const void* buf, size_t n, size_t* put) {
  *put = 0;
  if (closed_) return platform::Status::of(EBADF);
  ++writes_;
  if (fail_write_nth_ > 0 && writes_ >= fail_write_nth_) {
    return platform::Status::of(fail_write_error_);
  }
  const size_t pos = static_cast<size_t>(pos_);
  size_t count = n;
  if (capacity_ > 0) {
    // With capacity 10 and position 4, a 16-byte write has room for 6 and reports 6; the next one
    // finds no room and gets ENOSPC. A zero-byte write on a full file succeeds.
    const size_t room = pos >= capacity_ ? 0 : capacity_ - pos;
    if (room == 0 && n > 0) return platform::Status::of(ENOSPC);
    count = std::min(count, room);
  }
  // Grows only when the write passes the end; a gap left by an earlier seek is filled with zeros.
  if (data_.size() < pos + count) data_.resize(pos + count, 0);
  std::memcpy(data_.data() + pos, buf, count);
  pos_ += static_cast<int64_t>(count);
  *put = count;
  return {};
}

platform::Status MemoryFile::seek(int64_t offset) {
  if (closed_) return platform::Status::of(EBADF);
  if (offset < 0) return platform::Status::of(EINVAL);
  pos_ = offset;
  return {};
}

platform::Status MemoryFile::position(int64_t* offset) {
  if (closed_) return platform::Status::of(EBADF);
  *offset = pos_;
  return {};
}

platform::Status MemoryFile::length(int64_t* size) {
  if (closed_) return platform::Status::of(EBADF);
  *size = static_cast<int64_t>(data_.size());
  return {};
}

platform::Status MemoryFile::truncate(int64_t size) {
  if (closed_) return platform::Status::of(EBADF);
  if (size < 0) return platform::Status::of(EINVAL);
  // The position stays put and may now lie past the end.
  data_.resize(static_cast<size_t>(size), 0);
  return {};
}

platform::Status MemoryFile::sync() {
  return closed_ ? platform::Status::of(EBADF) : platform::Status{};
}

platform::Status MemoryFile::try_lock_exclusive(bool* in_use) {
  if (closed_) return platform::Status::of(EBADF);
  *in_use = false;
  return {};
}

platform::Status MemoryFile::status(platform::FileStatus* out) {
  if (closed_) return platform::Status::of(EBADF);
  *out = platform::FileStatus{};
  out->size = static_cast<int64_t>(data_.size());
  return {};
}

platform::Status MemoryFile::close() {
  if (closed_) return platform::Status::of(EBADF);
  closed_ = true;
  return {};
}

}  // namespace orq::testing
