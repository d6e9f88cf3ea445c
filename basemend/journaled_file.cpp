// Journaled writes and cuts: the old bytes first, durable, then the change.
#include "basemend/journaled_file.h"

namespace orq::basemend {

platform::Status JournaledFile::protect(int64_t offset, int64_t n) {
  if (capture_ == nullptr) return platform::Status::success();
  const UndoCapture::ReadOld read = [this](int64_t at, uint8_t* buf, size_t size, size_t* got) {
    return platform::read_exactly_at(base(), at, buf, size, got);
  };
  if (platform::Status s = capture_->protect(file_, offset, n, read); !s.ok()) return s;
  return capture_->make_durable();
}

platform::Status JournaledFile::write(const void* buf, size_t n, size_t* put) {
  *put = 0;
  if (capture_ == nullptr) return base().write(buf, n, put);
  int64_t at = 0;
  if (platform::Status s = base().position(&at); !s.ok()) return s;
  // Reading the old bytes may move a file's position (one without
  // positioned calls seeks): the write goes to where it was asked, and the
  // position follows it as after a plain write.
  const platform::Status written = write_at(at, buf, n, put);
  if (platform::Status s = base().seek(at + static_cast<int64_t>(*put)); !s.ok() && written.ok())
    return s;
  return written;
}

platform::Status JournaledFile::write_at(int64_t offset, const void* buf, size_t n, size_t* put) {
  *put = 0;
  if (platform::Status s = protect(offset, static_cast<int64_t>(n)); !s.ok()) return s;
  return base().write_at(offset, buf, n, put);
}

platform::Status JournaledFile::truncate(int64_t size) {
  if (capture_ != nullptr) {
    int64_t length = 0;
    if (platform::Status s = base().length(&length); !s.ok()) return s;
    if (size < length) {
      if (platform::Status s = protect(size, length - size); !s.ok()) return s;
    }
  }
  return base().truncate(size);
}

}  // namespace orq::basemend
