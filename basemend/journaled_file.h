// JournaledFile: a file the update changes, as a platform::File over the
// real one, whose every write and cut first records the old bytes it would
// destroy (undo_capture.h) and makes the journal durable, and only then
// reaches the file. The bytes that reach the file are exactly those
// written. Used where a file is written without a BufferedFile in front of
// it (two names for one file, the tempsaved files); a BufferedFile records
// its writes itself, in batches (BufferedFile::journal_to).
//
// Without a capture (before the update begins) it passes everything on.
#pragma once

#include <memory>

#include "basemend/undo_capture.h"
#include "platform/file.h"

namespace orq::basemend {

class JournaledFile : public platform::File {
 public:
  explicit JournaledFile(std::unique_ptr<platform::File> base) : base_(std::move(base)) {}
  JournaledFile(const JournaledFile&) = delete;
  JournaledFile& operator=(const JournaledFile&) = delete;

  // From now on every change is recorded under `file` first.
  void journal_to(UndoCapture* capture, uint8_t file) {
    capture_ = capture;
    file_ = file;
  }

  platform::Status read(void* buf, size_t n, size_t* got) override { return base_->read(buf, n, got); }
  platform::Status write(const void* buf, size_t n, size_t* put) override;
  platform::Status read_at(int64_t offset, void* buf, size_t n, size_t* got) override {
    return base_->read_at(offset, buf, n, got);
  }
  platform::Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) override;
  platform::Status seek(int64_t offset) override { return base_->seek(offset); }
  platform::Status position(int64_t* offset) override { return base_->position(offset); }
  platform::Status length(int64_t* size) override { return base_->length(size); }
  platform::Status truncate(int64_t size) override;
  platform::Status sync() override { return base_->sync(); }
  platform::Status sync_data() override { return base_->sync_data(); }
  platform::Status start_writeback(int64_t offset, int64_t size) override {
    return base_->start_writeback(offset, size);
  }
  platform::Status try_lock_exclusive(bool* in_use) override { return base_->try_lock_exclusive(in_use); }
  platform::Status status(platform::FileStatus* out) override { return base_->status(out); }
  platform::Status identity(platform::FileId* out) override { return base_->identity(out); }
  platform::Status close() override { return base_->close(); }
  platform::Status permissions(uint32_t* mode) override { return base_->permissions(mode); }
  platform::Status set_permissions(uint32_t mode) override { return base_->set_permissions(mode); }

 private:
  // Records the old bytes of [offset, offset + n) and makes them durable.
  platform::Status protect(int64_t offset, int64_t n);

  std::unique_ptr<platform::File> base_;
  UndoCapture* capture_ = nullptr;
  uint8_t file_ = 0;
};

}  // namespace orq::basemend
