// File: an open file handle of the platform layer, and the guarded
// read-exactly / write-exactly primitives that every program builds on.
//
// A write that stores fewer bytes than asked (a full disk: ENOSPC, EDQUOT, or
// a write beyond the
// file-size limit: EFBIG, or a write that stores nothing) is a short count, kept apart from other
// system errors, because every program reports it in its own words.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file_status.h"
#include "platform/status.h"

namespace orq::platform {

class File {
 public:
  virtual ~File() = default;

  // Reads up to n bytes at the current position; *got is 0 at end of file.
  virtual Status read(void* buf, size_t n, size_t* got) = 0;
  // Writes up to n bytes at the current position; *put may be less than n.
  virtual Status write(const void* buf, size_t n, size_t* put) = 0;
  // Moves the position to an absolute offset.
  virtual Status seek(int64_t offset) = 0;
  // Positioned transfers (pread, pwrite): like read and write at `offset`,
  // in one call. The position afterwards is unspecified (the real file
  // leaves it alone; the fallback here seeks), so code that uses these
  // keeps its own offsets.
  virtual Status read_at(int64_t offset, void* buf, size_t n, size_t* got) {
    *got = 0;
    if (Status s = seek(offset); !s.ok()) return s;
    return read(buf, n, got);
  }
  virtual Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) {
    *put = 0;
    if (Status s = seek(offset); !s.ok()) return s;
    return write(buf, n, put);
  }
  virtual Status position(int64_t* offset) = 0;
  virtual Status length(int64_t* size) = 0;
  virtual Status truncate(int64_t size) = 0;
  // Flushes the file's data to the disk (fsync).
  virtual Status sync() = 0;
  // Flushes the file's data and what is needed to read it back (its
  // length), but not its times (fdatasync): cheaper for a file that is
  // appended to and synced often. Files without it do a full sync.
  virtual Status sync_data() { return sync(); }
  // Asks the system to begin writing the bytes [offset, offset + size) to
  // the disk now, without waiting (sync_file_range with
  // SYNC_FILE_RANGE_WRITE), so that a later sync has less left to wait
  // for. Only a hint: it makes nothing durable, and files that cannot take
  // it answer ENOTSUP.
  virtual Status start_writeback(int64_t offset, int64_t size) {
    (void)offset;
    (void)size;
    return Status::of(ENOTSUP);
  }
  // Sets aside disk space for the first `size` bytes without changing the
  // file's length or bytes (fallocate with FALLOC_FL_KEEP_SIZE), so later
  // writes within them cannot find the disk full. truncate to the present
  // length gives back what is still unused. Files that cannot reserve
  // answer ENOTSUP.
  virtual Status reserve(int64_t size) {
    (void)size;
    return Status::of(ENOTSUP);
  }
  // flock(LOCK_EX | LOCK_NB): *in_use is set when another open file
  // description holds any flock (shared or exclusive) on the file.
  virtual Status try_lock_exclusive(bool* in_use) = 0;
  // Size and modification time (local) of the open file.
  virtual Status status(FileStatus* out) = 0;
  // Device and inode of the open file, to tell whether a name still leads to
  // it. Files that have none (in-memory files) answer ENOTSUP.
  virtual Status identity(FileId* out) {
    (void)out;
    return Status::of(ENOTSUP);
  }
  // Closes the handle; later calls fail with EBADF.
  virtual Status close() = 0;

  // Permission bits of the open file (mode & 07777) and setting them, so a
  // file written to replace another can carry the other's permissions.
  // Files that have none (in-memory files) answer ENOTSUP.
  virtual Status permissions(uint32_t* mode) {
    (void)mode;
    return Status::of(ENOTSUP);
  }
  virtual Status set_permissions(uint32_t mode) {
    (void)mode;
    return Status::of(ENOTSUP);
  }
};

// FileWrapper: a File that owns another one and forwards every call to it,
// so that a layer over a file (or a test double) overrides only the calls
// it changes and cannot miss one.
class FileWrapper : public File {
 public:
  explicit FileWrapper(std::unique_ptr<File> base) : base_(std::move(base)) {}
  FileWrapper(const FileWrapper&) = delete;
  FileWrapper& operator=(const FileWrapper&) = delete;
  File& base() const { return *base_; }

  Status read(void* buf, size_t n, size_t* got) override { return base_->read(buf, n, got); }
  Status write(const void* buf, size_t n, size_t* put) override { return base_->write(buf, n, put); }
  Status seek(int64_t offset) override { return base_->seek(offset); }
  Status read_at(int64_t offset, void* buf, size_t n, size_t* got) override {
    return base_->read_at(offset, buf, n, got);
  }
  Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) override {
    return base_->write_at(offset, buf, n, put);
  }
  Status position(int64_t* offset) override { return base_->position(offset); }
  Status length(int64_t* size) override { return base_->length(size); }
  Status truncate(int64_t size) override { return base_->truncate(size); }
  Status sync() override { return base_->sync(); }
  Status sync_data() override { return base_->sync_data(); }
  Status start_writeback(int64_t offset, int64_t size) override { return base_->start_writeback(offset, size); }
  Status reserve(int64_t size) override { return base_->reserve(size); }
  Status try_lock_exclusive(bool* in_use) override { return base_->try_lock_exclusive(in_use); }
  Status status(FileStatus* out) override { return base_->status(out); }
  Status identity(FileId* out) override { return base_->identity(out); }
  Status close() override { return base_->close(); }
  Status permissions(uint32_t* mode) override { return base_->permissions(mode); }
  Status set_permissions(uint32_t mode) override { return base_->set_permissions(mode); }

 private:
  std::unique_ptr<File> base_;
};

// read_exactly: reads n bytes or up to the end of the file. *got tells how
// many arrived; *got < n with an ok status means the file ended early.
Status read_exactly(File& file, void* buf, size_t n, size_t* got);
// The same at `offset`, through positioned reads.
Status read_exactly_at(File& file, int64_t offset, void* buf, size_t n, size_t* got);

struct WriteResult {
  Status status;       // a system error other than a full disk
  size_t written = 0;  // bytes stored
  bool short_count = false;  // fewer bytes stored than asked (full disk)

  bool ok() const { return status.ok() && !short_count; }
};

// write_exactly: writes all n bytes, retrying partial writes; a write that
// stores nothing or fails with ENOSPC/EDQUOT ends it as a short count.
WriteResult write_exactly(File& file, const void* buf, size_t n);
// The same at `offset`, through positioned writes.
WriteResult write_exactly_at(File& file, int64_t offset, const void* buf, size_t n);

}  // namespace orq::platform
