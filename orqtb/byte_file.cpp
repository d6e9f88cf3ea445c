// The read-only in-memory file behind orqtb's use of BASEMEND's readers.
#include "orqtb/byte_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orq::orqtb {

// Serves reads from a span the object does not own, so the bytes must outlive it. One position is
// shared: seek sets it, and read copies from it and moves it on by the count delivered. Operations
// that would change the content return EROFS, while sync and close have nothing to do and succeed.
platform::Status ByteFile::read(void* buf, size_t n, size_t* got) {
  *got = 0;
  const size_t size = bytes_.size();
  const size_t at = static_cast<size_t>(position_);
  // The end of the data is a success with *got left at 0, not an error. With 10 bytes and position
  // 8, a read of 5 delivers 2.
  if (position_ < 0 || at >= size) return {};
  const size_t count = std::min(n, size - at);
  std::memcpy(buf, bytes_.data() + at, count);
  position_ += static_cast<int64_t>(count);
  *got = count;
  return {};
}

platform::Status ByteFile::write(const void*, size_t, size_t* put) {
  *put = 0;
  return platform::Status::of(EROFS);
}

platform::Status ByteFile::seek(int64_t offset) {
  if (offset < 0) return platform::Status::of(EINVAL);
  position_ = offset;
  return {};
}

platform::Status ByteFile::position(int64_t* offset) {
  *offset = position_;
  return {};
}

platform::Status ByteFile::length(int64_t* size) {
  *size = static_cast<int64_t>(bytes_.size());
  return {};
}

platform::Status ByteFile::truncate(int64_t) { return platform::Status::of(EROFS); }

platform::Status ByteFile::sync() { return {}; }

// orqtb never locks; a lock asked of this file is refused.
platform::Status ByteFile::try_lock_exclusive(bool* in_use) {
  *in_use = false;
  return platform::Status::of(EROFS);
}

platform::Status ByteFile::status(platform::FileStatus* out) {
  *out = platform::FileStatus{};
  out->size = static_cast<int64_t>(bytes_.size());
  return {};
}

platform::Status ByteFile::close() { return {}; }

}  // namespace orq::orqtb
