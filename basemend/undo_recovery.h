// The undo journal of an update, <base>.$01 beside the in-progress marker
// <base>.$00: the writer BASEMEND keeps while it changes a textbase's files,
// and the one rollback that both BASEMEND (after a failure) and `orqtb
// recover` (after a killed run) apply. Layout: formats/undo_journal.h.
//
// An update with a journal:
//   begin:  UndoJournalWriter::create under a name that refuses nothing,
//           add_file for every file the update may change (its length
//           before), make_durable (header and file records in one sync),
//           rename to <base>.$01; then the marker, then
//           env.sync_directory(base) so both names are durable;
//   change: add_range with the old bytes of every range that is
//           overwritten or cut off below a file's length before (appends
//           need nothing), and make_durable before the change itself;
//   end:    sync the changed files, commit() (not synced), then
//           remove_update_files: the marker's removal, synced, is what
//           makes the update complete.
// The marker exists from before the first change until the files are
// consistent again (the update complete and synced, or a rollback's
// restored files synced). So a journal without a marker only remains to
// be removed; a journal with one is applied. A failure at any point after
// create: recover_textbase. Files the update wrote through buffers must
// not be flushed after that (the rollback opens them by name and writes
// the old bytes itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/undo_journal.h"
#include "platform/env.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr const char* JOURNAL_EXTENSION = "$01";
// add_file's answer when the file cannot be journalled (see there).
inline constexpr uint8_t UNDO_NO_FILE = 255;
// Old bytes of one range beyond this many go into several records.
inline constexpr size_t UNDO_RANGE_CHUNK = size_t{1} << 24;

class UndoJournalWriter {
 public:
  // Creates the journal file exclusively (an existing name in any case
  // fails with EEXIST; no symbolic link is followed) and writes the header
  // (state open); the first make_durable syncs it with the records that
  // follow it. A journal whose header cannot be written is removed again,
  // so a failed create leaves nothing behind.
  static platform::Status create(platform::Env& env, const std::string& path,
                                 std::unique_ptr<UndoJournalWriter>* out);

  // The number of the file named `name_on_disk` (the final component of its
  // path as it is spelled on disk, in the journal's directory), adding its
  // FILE record with the length before the update when it is new; a file
  // already added keeps its first number and length. UNDO_NO_FILE when the
  // name is not a plain file name or 255 files are in the journal already:
  // the caller must not change that file.
  uint8_t add_file(const std::string& name_on_disk, uint64_t length_before);
  // Holds in memory the old bytes [offset, offset + n) of a file that
  // add_file numbered. The part at or beyond the file's length before is
  // left out (the rollback truncates it away). A number add_file did not
  // hand out makes the next make_durable fail (EINVAL).
  void add_range(uint8_t file, uint64_t offset, const uint8_t* old_bytes, size_t n);
  // Whether records (or the header) are held that are not yet on the disk.
  bool has_pending() const;
  // Writes the held records (one write at the journal's end) and syncs
  // the journal's data. On failure the records stay held and a later call
  // writes them again at the same place.
  platform::Status make_durable();
  // Rewrites the state bytes to "committed", without a sync: the update's
  // files are synced already, and the marker's removal is what completes
  // the update on the disk. A rollback that finds the state keeps the
  // files (the marker could not be removed, say).
  platform::Status commit();
  // Syncs the journal's data (the committed state, when the marker stays).
  platform::Status sync();
  platform::Status close();

  const std::string& path() const { return path_; }
  // Bytes of the journal that are on the disk (header and whole records).
  uint64_t durable_length() const { return end_; }

 private:
  UndoJournalWriter(std::string path, std::unique_ptr<platform::File> file)
      : path_(std::move(path)), file_(std::move(file)) {}

  std::string path_;
  std::unique_ptr<platform::File> file_;
  uint64_t end_ = formats::UNDO_HEADER_SIZE;
  std::vector<formats::UndoFile> files_;
  std::vector<uint8_t> pending_;
  bool bad_range_ = false;
  bool synced_ = false;  // the header and every record written are on the disk
};

enum class RecoveryOutcome {
  nothing_to_do,          // neither journal nor marker
  restored,               // the files are as before the update; journal and marker gone
  completed_update_kept,  // the journal was committed: files kept, journal and marker gone
  not_a_journal,          // <base>.$01 is no journal: nothing touched
  marker_without_journal, // only <base>.$00: nothing touched
  failed,                 // a platform call failed; see file and status
};

struct RecoveryResult {
  RecoveryOutcome outcome = RecoveryOutcome::nothing_to_do;
  std::string detail;   // "file: reason" for failed; the file concerned otherwise
  std::string file;     // path of the file concerned (as opened)
  platform::Status status;  // the failure, for failed
  size_t files = 0;     // files and ranges in the journal
  size_t ranges = 0;
  bool tail_dropped = false;  // the journal ended in an incomplete record
};

// The rollback of an update of the textbase at `base_path` (directory and
// name without extension, as the update formed it). Reads the journal; a
// committed one: removes the marker, then the journal (the update is
// kept). An open one with the marker beside it: opens every file it names
// (one that is missing, or shorter than its length before without the
// journal holding the missing bytes, is a failure: nothing written or
// removed), writes every range's old bytes back, the last first, truncates
// every file to its length before, syncs each, then removes the marker and
// the journal as remove_update_files does. An open one without a marker:
// the files are consistent (the update had not begun its changes, or had
// completed, or a rollback had restored them), so nothing is written; the
// files are only compared with the journal to tell which (restored: as
// before; completed_update_kept otherwise), and the journal is removed. A
// file that cannot be read for that is a failure, and nothing is removed.
// The marker goes first so that a rollback cut short leaves a journal, which
// a new run applies again, or finds consistent; a marker alone would be
// left alone. Writing the old bytes again is harmless, so a rollback
// interrupted at any point can simply be run again.
// The caller holds the textbase's lock.
RecoveryResult recover_textbase(platform::Env& env, const std::string& base_path);

// The clean end of an update: removes the marker, syncs the directory,
// removes the journal (not synced: a journal that comes back without its
// marker is only removed again). A missing name is not an error.
// completed_update_kept, or failed with the file concerned.
RecoveryResult remove_update_files(platform::Env& env, const std::string& base_path);

}  // namespace orq::basemend
