// PosixFile: the real File over a POSIX file descriptor.
#pragma once

#include <memory>
#include <string>

#include "platform/file.h"

namespace orq::platform {

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  Status read(void* buf, size_t n, size_t* got) override;
  Status write(const void* buf, size_t n, size_t* put) override;
  Status seek(int64_t offset) override;
  Status read_at(int64_t offset, void* buf, size_t n, size_t* got) override;
  Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) override;
  Status position(int64_t* offset) override;
  Status length(int64_t* size) override;
  Status truncate(int64_t size) override;
  Status sync() override;
  Status sync_data() override;
  Status reserve(int64_t size) override;
  Status start_writeback(int64_t offset, int64_t size) override;
  Status try_lock_exclusive(bool* in_use) override;
  Status permissions(uint32_t* mode) override;
  Status set_permissions(uint32_t mode) override;
  Status status(FileStatus* out) override;
  Status identity(FileId* out) override;
  Status close() override;

 private:
  int fd_;
};

// Opens `path` (already resolved) with open(2) `flags` (O_CLOEXEC is added)
// and permission 0666 less the umask for new files. The open never blocks
// (O_NONBLOCK while opening). A directory cannot be opened as a file: it
// fails with EISDIR; with `regular_only` anything else that is not a regular
// file (a FIFO, a device, a socket) fails with ERROR_NOT_REGULAR.
Status open_posix_file(const std::string& path, int flags, std::unique_ptr<File>* out,
                       bool regular_only = true);

}  // namespace orq::platform
