// Test support for the undo journal: a textbase-like set of files in a
// scratch directory and a scripted "update" of them that journals through
// the real UndoJournalWriter exactly as an update must (the file's length
// before its first change, the old bytes of every range below that length
// before it is overwritten or cut off, durable before the change), so
// that recovery can be tested on real files.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basemend/in_progress.h"
#include "basemend/names.h"
#include "basemend/undo_recovery.h"
#include "platform/env.h"
#include "platform/file.h"
#include "testing/scratch_dir.h"

namespace orq::basemend::test_support {

using FileBytes = std::map<std::string, std::vector<uint8_t>>;

struct UndoChange {
  std::string file;
  bool truncate = false;  // cut the file to `offset`; otherwise write `bytes` at `offset`
  uint64_t offset = 0;
  std::string bytes;
};

inline UndoChange write_at(std::string file, uint64_t offset, std::string bytes) {
  return {std::move(file), false, offset, std::move(bytes)};
}
inline UndoChange cut_to(std::string file, uint64_t length) { return {std::move(file), true, length, {}}; }

// Bytes 0..n-1 of a file, each from its name and place, so that a byte put
// back in the wrong place shows.
inline std::vector<uint8_t> patterned(const std::string& name, size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(name[i % name.size()] + i * 7);
  return bytes;
}

// The files of textbase TB in a scratch directory (a few of its seven and
// a tempsaved text), and a change of each kind an update makes.
struct JournalledTextbase {
  orq::testing::ScratchDir dir;
  FileBytes before;

  // Files of a few dozen bytes; `scale` times as large for longer runs.
  explicit JournalledTextbase(size_t scale = 1) {
    for (const auto& [name, size] :
         std::vector<std::pair<std::string, size_t>>{{"TB.ORQ", 300}, {"TB.TIX", 64}, {"TB.FTX", 40},
                                                     {"TB.KEY", 50}, {"_01", 12}}) {
      before[name] = patterned(name, size * scale);
      dir.write_file(name, before[name]);
    }
  }

  std::string base() const { return dir.file("TB"); }
  std::string journal() const { return name_with_extension(base(), JOURNAL_EXTENSION); }
  std::string marker() const { return name_with_extension(base(), MARKER_EXTENSION); }

  // Ranges in several files, a range overwritten twice, a write across the
  // end, an append, a file cut short and written again past its old end.
  static std::vector<UndoChange> changes() {
    return {
        write_at("TB.ORQ", 18, "new header!"),
        write_at("TB.TIX", 8, "index entry"),
        write_at("TB.ORQ", 290, "across the end"),
        write_at("TB.TIX", 64, std::string(100, 'a')),
        cut_to("TB.FTX", 10),
        write_at("TB.FTX", 12, "free extents grown again"),
        write_at("TB.ORQ", 10, "overlapping the first"),
        write_at("_01", 0, "tempsaved text, longer"),
        write_at("TB.ORQ", 100, std::string(150, 'r')),
    };
  }

  FileBytes files_now() const {
    FileBytes now;
    for (const std::string& name : dir.list()) now[name] = dir.read_file(name).value_or(std::vector<uint8_t>{});
    return now;
  }

  // The files as they were, and nothing else beside them (no journal, no marker).
  void expect_as_before() const { EXPECT_EQ(files_now(), before); }
};

// Runs `changes` through `env` as an update would, journalling each before
// it is made: journal created and synced, marker created, directory
// synced, then the changes. Stops after `stop_after` changes (all when negative) without
// committing or cleaning up, as a killed run would; otherwise commits and
// removes the marker and journal. Returns false on any failure.
class JournalledUpdate {
 public:
  JournalledUpdate(platform::Env& env, const JournalledTextbase& tb) : env_(env), tb_(tb) {}

  bool begin() {
    if (!UndoJournalWriter::create(env_, tb_.journal(), &writer_).ok() || !writer_->make_durable().ok())
      return false;
    std::unique_ptr<platform::File> marker;
    if (!env_.open(tb_.marker(), platform::OpenMode::create_exclusive, &marker).ok()) return false;
    const platform::WriteResult w = platform::write_exactly(*marker, MARKER_RECORD.data(), MARKER_RECORD.size());
    if (!w.ok() || !marker->close().ok()) return false;
    return env_.sync_directory(tb_.journal()).ok();
  }

  // Journals the change (durably), then makes it.
  bool apply(const UndoChange& change) {
    std::unique_ptr<platform::File>& file = files_[change.file];
    if (!file && !env_.open(tb_.dir.file(change.file), platform::OpenMode::read_write, &file).ok()) return false;
    int64_t length = 0;
    if (!file->length(&length).ok()) return false;
    const uint8_t number = writer_->add_file(change.file, static_cast<uint64_t>(tb_.before.at(change.file).size()));
    if (number == UNDO_NO_FILE) return false;
    // The bytes the change destroys that are there now.
    const uint64_t end = change.truncate ? static_cast<uint64_t>(length) : change.offset + change.bytes.size();
    const uint64_t from = std::min<uint64_t>(change.offset, static_cast<uint64_t>(length));
    const uint64_t to = std::min<uint64_t>(end, static_cast<uint64_t>(length));
    std::vector<uint8_t> old(to - from);
    size_t got = 0;
    if (!old.empty() && !platform::read_exactly_at(*file, static_cast<int64_t>(from), old.data(), old.size(), &got).ok())
      return false;
    writer_->add_range(number, from, old.data(), old.size());
    // A change that is never made durable first is safe only while nothing
    // can interrupt the run (setting up a test).
    if (++held_ >= durable_every_ && !make_durable()) return false;
    if (change.truncate) return file->truncate(static_cast<int64_t>(change.offset)).ok();
    return platform::write_exactly_at(*file, static_cast<int64_t>(change.offset), change.bytes.data(),
                                      change.bytes.size())
        .ok();
  }

  bool run(const std::vector<UndoChange>& changes, int stop_after = -1) {
    if (!begin()) return false;
    for (size_t i = 0; i < changes.size(); ++i) {
      if (stop_after >= 0 && static_cast<int>(i) == stop_after) return make_durable();
      if (!apply(changes[i])) return false;
    }
    if (stop_after >= 0) return make_durable();
    return finish();
  }

  // Makes the journal durable only every n changes (1 by default), and
  // after the last one, to set up large journals quickly.
  void durable_every(int n) { durable_every_ = n; }

  bool make_durable() {
    held_ = 0;
    return writer_->make_durable().ok();
  }

  // Syncs the files, commits, removes marker and journal.
  bool finish() {
    for (auto& [name, file] : files_) {
      if (!file->sync().ok() || !file->close().ok()) return false;
    }
    files_.clear();
    if (!writer_->commit().ok() || !writer_->close().ok()) return false;
    return remove_update_files(env_, tb_.base()).outcome == RecoveryOutcome::completed_update_kept;
  }

  UndoJournalWriter& writer() { return *writer_; }

 private:
  platform::Env& env_;
  const JournalledTextbase& tb_;
  std::unique_ptr<UndoJournalWriter> writer_;
  std::map<std::string, std::unique_ptr<platform::File>> files_;
  int durable_every_ = 1;
  int held_ = 0;
};

}  // namespace orq::basemend::test_support
