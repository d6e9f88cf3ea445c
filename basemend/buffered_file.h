// BufferedFile: one of the target's files while the update changes it, as a
// platform::File over the real one. What is written is held in memory as
// ranges of new bytes and written out in offset order when the ranges take
// more memory than a limit (HELD_BYTES_LIMIT, or SMALL_FILE_HELD_LIMIT for a
// small file) and when the file is flushed (flush, and before sync and
// close). Ranges less than GAP_FILL bytes apart go out in
// one write together with the file's bytes between them, so the scattered
// small changes of an update (index entries, keyword lists) cost a few
// writes, and the new versions appended at the end go out in large ones.
// The bytes between are read for that in a small file (SMALL_FILE bytes at
// most when wrapped, which a few reads take in); in a larger one only when
// the reader holds them already, and a change within a larger file that
// touches nothing held is written at once (it would go out by itself).
// Reads see every write: the file's bytes come through a block reader, with
// the held ranges laid over them. The length is kept in memory, from the
// length given when the file is wrapped, so no read or write asks the
// system for it.
//
// While the update's undo journal is on (journal_to), every change is
// held, also one that would go out at once otherwise (so that each does
// not cost a flush of the journal of its own), its old bytes are recorded
// as it is held (undo_capture.h), and a flush makes the journal durable
// once before it writes. When the held bytes pass the limit, the appends
// beyond the file's old length (which need no journal) are written first,
// alone; the changes in place follow when they alone pass it. The bytes
// written are the same.
//
// A write that has to flush and fails reports the flush's failure; a
// failed flush leaves nothing held. The positioned calls are the native
// ones; read, write and seek work on a position of the wrapper's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "basemend/block_reader.h"
#include "basemend/undo_capture.h"
#include "platform/file.h"

namespace orq::basemend {

class BufferedFile : public platform::File {
 public:
  static constexpr size_t HELD_BYTES_LIMIT = 256 * 1024;
  static constexpr size_t SMALL_FILE_HELD_LIMIT = 32 * 1024;
  // The memory a held range takes besides its bytes, counted against the
  // limit.
  static constexpr size_t RANGE_COST = 64;
  static constexpr size_t GAP_FILL = 4096;
  // A flush adds no neighbour to a write once it is this long.
  static constexpr size_t WRITE_RUN_LIMIT = 256 * 1024;
  static constexpr int64_t SMALL_FILE = 1024 * 1024;
  // A write at least this long is sent on towards the disk at once, and so
  // are the pages of every SCATTERED_WRITEBACK changes written at once.
  static constexpr size_t WRITEBACK_SIZE = 64 * 1024;
  static constexpr uint32_t SCATTERED_WRITEBACK = 128;

  // Takes over `base`, whose length is `length` now; reads come in blocks
  // of at most `read_block` bytes.
  BufferedFile(std::unique_ptr<platform::File> base, int64_t length,
               size_t read_block = READ_BLOCK_SIZE);
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // From now on every change is recorded under `file` before it is written.
  // A small file holds up to HELD_BYTES_LIMIT then, as a large one does,
  // since each flush of its changes costs a flush of the journal.
  void journal_to(UndoCapture* capture, uint8_t file) {
    capture_ = capture;
    capture_file_ = file;
    journal_length_ = length_;
    held_limit_ = HELD_BYTES_LIMIT;
  }
  // Records the old bytes of every held range, for a flush that follows
  // (so that several files can be flushed after one durable journal write).
  platform::Status protect_held();
  // Writes every held range.
  platform::WriteResult flush();
  // Forgets every held range without writing it (an update that is undone).
  void discard();
  size_t held_bytes() const { return held_bytes_; }

  platform::Status read(void* buf, size_t n, size_t* got) override;
  platform::Status write(const void* buf, size_t n, size_t* put) override;
  platform::Status read_at(int64_t offset, void* buf, size_t n, size_t* got) override;
  platform::Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) override;
  platform::Status seek(int64_t offset) override;
  platform::Status position(int64_t* offset) override;
  platform::Status length(int64_t* size) override;
  platform::Status truncate(int64_t size) override;
  platform::Status sync() override;
  platform::Status try_lock_exclusive(bool* in_use) override;
  platform::Status status(platform::FileStatus* out) override;
  platform::Status identity(platform::FileId* out) override;
  platform::Status close() override;

 private:
  // Lays the bytes over the file, merged with the held ranges they overlap
  // or touch.
  void hold(int64_t offset, const uint8_t* bytes, size_t n);
  // Counts a change written at once, and sends the pages of the last
  // SCATTERED_WRITEBACK of them on towards the disk.
  void note_scattered(int64_t offset, size_t n);
  // Whether a held range overlaps or touches [offset, offset + n).
  bool touches_held(int64_t offset, size_t n) const;
  // Records [offset, offset + n) in the journal (reads within the base
  // file's length).
  platform::Status protect(int64_t offset, int64_t n);
  // Writes the held ranges that lie beyond the length the file had when
  // the journal came on; the others stay held.
  platform::Status flush_appends();
  // Writes the ranges in offset order, neighbours close together in one
  // write; leaves `ranges` empty.
  platform::WriteResult write_runs(std::map<int64_t, std::vector<uint8_t>>& ranges);
  // The status that tells a writer of a failed flush.
  static platform::Status failure_of(const platform::WriteResult& w);
  // Byte buffers of ranges no longer held are kept, the largest one, for
  // the next range, so that memory once touched is used again.
  std::vector<uint8_t> take_spare();
  void give_spare(std::vector<uint8_t> bytes);

  std::unique_ptr<platform::File> base_;
  BlockReader reader_;
  int64_t length_;       // the file's length with the held ranges
  int64_t base_length_;  // the base file's length, as far as written
  bool read_gaps_;       // a small file: gaps between ranges may be read to fill them
  size_t held_limit_;
  int64_t position_ = 0;
  std::map<int64_t, std::vector<uint8_t>> held_;  // by offset; none overlap or touch
  size_t held_bytes_ = 0;
  std::vector<uint8_t> spare_;
  int64_t scattered_from_ = 0;  // the span of the changes written at once since the last hint
  int64_t scattered_to_ = 0;
  uint32_t scattered_count_ = 0;
  UndoCapture* capture_ = nullptr;
  uint8_t capture_file_ = 0;
  int64_t journal_length_ = 0;  // the length when the journal came on
};

// The read block for a file of this length: its length rounded up to 4 KiB
// (a small file is held in one block), at most READ_BLOCK_SIZE.
size_t read_block_for(int64_t length);

}  // namespace orq::basemend
