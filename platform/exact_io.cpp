// read_exactly and write_exactly, at the position or at an offset: the
// guarded transfers of file.h.
#include <cerrno>

#include "platform/file.h"

namespace orq::platform {

namespace {

// Reads until n bytes arrived, the file ended or a read failed; `read_part`
// transfers one piece at the given distance from the start.
template <typename ReadPart>
Status read_pieces(void* buf, size_t n, size_t* got, ReadPart read_part) {
  auto* bytes = static_cast<unsigned char*>(buf);
  *got = 0;
  while (*got < n) {
    size_t part = 0;
    Status s = read_part(*got, bytes + *got, n - *got, &part);
    if (!s.ok()) return s;
    if (part == 0) break;  // end of file
    *got += part;
  }
  return Status::success();
}

template <typename WritePart>
WriteResult write_pieces(const void* buf, size_t n, WritePart write_part) {
  const auto* bytes = static_cast<const unsigned char*>(buf);
  WriteResult result;
  while (result.written < n) {
    size_t part = 0;
    Status s = write_part(result.written, bytes + result.written, n - result.written, &part);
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

}  // namespace

Status read_exactly(File& file, void* buf, size_t n, size_t* got) {
  return read_pieces(buf, n, got, [&](size_t, void* to, size_t size, size_t* part) {
    return file.read(to, size, part);
  });
}

Status read_exactly_at(File& file, int64_t offset, void* buf, size_t n, size_t* got) {
  return read_pieces(buf, n, got, [&](size_t done, void* to, size_t size, size_t* part) {
    return file.read_at(offset + static_cast<int64_t>(done), to, size, part);
  });
}

WriteResult write_exactly(File& file, const void* buf, size_t n) {
  return write_pieces(buf, n, [&](size_t, const void* from, size_t size, size_t* part) {
    return file.write(from, size, part);
  });
}

WriteResult write_exactly_at(File& file, int64_t offset, const void* buf, size_t n) {
  return write_pieces(buf, n, [&](size_t done, const void* from, size_t size, size_t* part) {
    return file.write_at(offset + static_cast<int64_t>(done), from, size, part);
  });
}

}  // namespace orq::platform
