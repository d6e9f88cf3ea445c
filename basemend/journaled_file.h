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

class JournaledFile : public platform::FileWrapper {
 public:
  explicit JournaledFile(std::unique_ptr<platform::File> base) : FileWrapper(std::move(base)) {}

  // From now on every change is recorded under `file` first.
  void journal_to(UndoCapture* capture, uint8_t file) {
    capture_ = capture;
    file_ = file;
  }

  platform::Status write(const void* buf, size_t n, size_t* put) override;
  platform::Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) override;
  platform::Status truncate(int64_t size) override;

 private:
  // Records the old bytes of [offset, offset + n) and makes them durable.
  platform::Status protect(int64_t offset, int64_t n);

  UndoCapture* capture_ = nullptr;
  uint8_t file_ = 0;
};

}  // namespace orq::basemend
