// MemoryFile: a platform::File over a byte vector in memory, for tests and
// fuzz harnesses that drive file-level code without touching the disk. It
// can hand out reads in small pieces and refuse writes beyond a capacity
// (a full disk) to exercise the callers' loops and short-count handling.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/file.h"

namespace orq::testing {

class MemoryFile : public platform::File {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<uint8_t> data) : data_(std::move(data)) {}
  explicit MemoryFile(std::span<const uint8_t> data) : data_(data.begin(), data.end()) {}

  const std::vector<uint8_t>& data() const { return data_; }
  std::vector<uint8_t>& data() { return data_; }

  // Every read returns at most this many bytes (0: no limit).
  void set_max_read(size_t n) { max_read_ = n; }
  // The file cannot grow beyond this many bytes: writes store what fits
  // (a short count) and then fail with ENOSPC (0: no limit).
  void set_capacity(size_t n) { capacity_ = n; }
  // Reads fail with this errno from the n-th read on (1-based; 0: never).
  void fail_reads_from(int nth, int error) { fail_read_nth_ = nth; fail_read_error_ = error; }
  // Writes fail with this errno from the n-th write on (1-based; 0: never).
  void fail_writes_from(int nth, int error) { fail_write_nth_ = nth; fail_write_error_ = error; }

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

  int reads() const { return reads_; }
  int writes() const { return writes_; }

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
  bool closed_ = false;
  size_t max_read_ = 0;
  size_t capacity_ = 0;
  int fail_read_nth_ = 0;
  int fail_read_error_ = 0;
  int fail_write_nth_ = 0;
  int fail_write_error_ = 0;
  int reads_ = 0;
  int writes_ = 0;
};

}  // namespace orq::testing
