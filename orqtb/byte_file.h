// ByteFile: a read-only platform::File over bytes already read into memory,
// so that BASEMEND's own readers (the record scanner, the free-space and
// entry-file readers, the keyword table loader) can be run over the one
// copy of a file that orqtb read. Every write fails with EROFS.
#pragma once

#include <cstdint>
#include <span>

#include "platform/file.h"

namespace orq::orqtb {

class ByteFile : public platform::File {
 public:
  explicit ByteFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  platform::Status read(void* buf, size_t n, size_t* got) override;
  platform::Status write(const void* buf, size_t n, size_t* put) override;
  platform::Status seek(int64_t offset) override;
  platform::Status position(int64_t* offset) override;
  platform::Status length(int64_t* size) override;
  platform::Status truncate(int64_t size) override;
  platform::Status sync() override;
  platform::Status try_lock_exclusive(bool* in_use) override;
  platform::Status status(platform::FileStatus* out) override;
  platform::Status close() override;

 private:
  std::span<const uint8_t> bytes_;
  int64_t position_ = 0;
};

}  // namespace orq::orqtb
