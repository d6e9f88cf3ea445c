// read_exactly and write_exactly: the guarded transfers of file.h.
#include <cerrno>

#include "platform/file.h"

namespace orq::platform {

Status read_exactly(File& file, void* buf, size_t n, size_t* got) {
  auto* bytes = static_cast<unsigned char*>(buf);
  *got = 0;
  while (*got < n) {
    size_t part = 0;
    Status s = file.read(bytes + *got, n - *got, &part);
    if (!s.ok()) return s;
    if (part == 0) break;  // end of file
    *got += part;
  }
  return Status::success();
}

WriteResult write_exactly(File& file, const void* buf, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(buf);
  WriteResult result;
  while (result.written < n) {
    size_t part = 0;
    Status s = file.write(bytes + result.written, n - result.written, &part);
    result.written += part;
    if (s.error == ENOSPC || s.error == EDQUOT || s.error == EFBIG) {
      result.short_count = true;
      return result;
    }
    if (!s.ok()) {
      result.status = s;
      return result;
    }
    if (part == 0) {
      result.short_count = true;
      return result;
    }
  }
  return result;
}

}  // namespace orq::platform
