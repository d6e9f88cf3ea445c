// UndoCapture: what the writes of an update put into the undo journal
// before they reach a file. Each file the update may change is registered
// with its length before the update. Before a write or a cut reaches a
// file, protect() records the old bytes of the part of its range that lies
// within that length and that no earlier record holds (an interval set per
// file), so each byte's value from before the update is journaled once, by
// the first change that touches it; appends beyond the length need nothing,
// since undoing cuts the file back to it. Records are held by the journal
// until make_durable(), which the writer calls before its write goes out: a
// writer with several writes to make records them all first and makes them
// durable once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/status.h"

namespace orq::basemend {

// Where the records go: the journal file (undo_journal_sink.h) or, in
// tests, memory.
class UndoSink {
 public:
  virtual ~UndoSink() = default;
  // Names a file (its final component as spelled on disk) and its length
  // before the update; returns its number.
  virtual uint8_t add_file(const std::string& name_on_disk, uint64_t length_before) = 0;
  // Held in memory until make_durable.
  virtual void add_range(uint8_t file, uint64_t offset, const uint8_t* old_bytes, size_t n) = 0;
  virtual size_t pending_bytes() const = 0;
  // Writes what is held and flushes it to the disk.
  virtual platform::Status make_durable() = 0;
};

class UndoCapture {
 public:
  // Reads the file's bytes as they are now, as File::read_at does.
  using ReadOld = std::function<platform::Status(int64_t offset, uint8_t* buf, size_t n, size_t* got)>;
  // Old bytes are read and recorded in pieces of at most this size, and
  // the journal is made durable whenever it holds more than PENDING_LIMIT.
  static constexpr size_t READ_PIECE = 64 * 1024;
  static constexpr size_t PENDING_LIMIT = 1024 * 1024;

  explicit UndoCapture(UndoSink& sink) : sink_(sink) {}

  // The number under which the file's changes are recorded.
  uint8_t add_file(const std::string& name_on_disk, int64_t length_before);
  // Records the old bytes of [offset, offset + n) of `file` that are
  // within its length before and not recorded yet. Bytes that `read` cannot
  // give (the file is shorter now) are left out: only a cut made them
  // unreadable, and the cut recorded them.
  platform::Status protect(uint8_t file, int64_t offset, int64_t n, const ReadOld& read);
  // Makes what is recorded durable; nothing to do when nothing is held.
  platform::Status make_durable();
  // Makes the files' lengths before durable, for appends, which need
  // nothing else: nothing to do once the journal has been made durable.
  platform::Status make_files_durable() {
    return files_durable_ ? platform::Status::success() : make_durable();
  }

 private:
  // Old bytes that continue the run being gathered join it; a run goes to
  // the journal as one record when the next does not continue it, when it
  // is READ_PIECE long, and before the journal is made durable. Changes
  // made one after the other (index entries, keyword lists, zero fill)
  // take few records so.
  void record(uint8_t file, int64_t offset, const uint8_t* bytes, size_t n);
  void emit_run();
  struct FileState {
    int64_t length_before = 0;
    std::map<int64_t, int64_t> recorded;  // start -> end; none overlap or touch
  };
  // Marks [from, to) recorded.
  static void mark(FileState& state, int64_t from, int64_t to);

  UndoSink& sink_;
  std::map<uint8_t, FileState> files_;
  std::vector<uint8_t> piece_;
  uint8_t run_file_ = 0;
  int64_t run_offset_ = 0;
  std::vector<uint8_t> run_;
  bool files_durable_ = false;  // every file added is on the disk
};

}  // namespace orq::basemend
