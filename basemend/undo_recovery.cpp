// The undo journal writer and the rollback of an update (see
// undo_recovery.h).
#include "basemend/undo_recovery.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "basemend/in_progress.h"
#include "basemend/names.h"

namespace orq::basemend {

namespace {

using platform::Status;

Status status_of(const platform::WriteResult& w) {
  if (w.short_count) return Status::of(ENOSPC);
  return w.status;
}

RecoveryResult failure(const std::string& file, Status status) {
  RecoveryResult r;
  r.outcome = RecoveryOutcome::failed;
  r.file = file;
  r.detail = file + ": " + status.text();
  r.status = std::move(status);
  return r;
}

RecoveryResult outcome(RecoveryOutcome what, const std::string& file) {
  RecoveryResult r;
  r.outcome = what;
  r.file = file;
  r.detail = file;
  return r;
}

// Removes `path`; a name that is gone already counts as removed.
Status remove_if_present(platform::Env& env, const std::string& path) {
  Status s = env.remove(path);
  if (s.error == ENOENT) return Status::success();
  return s;
}

// Reads the journal at `path`: its header first, and the rest only when
// the header is a journal's (*out is left empty otherwise), so that a large
// file of another kind is never read whole.
Status read_journal(platform::Env& env, const std::string& path, std::vector<uint8_t>* out) {
  out->clear();
  std::unique_ptr<platform::File> file;
  if (Status s = env.open(path, platform::OpenMode::read_only, &file); !s.ok()) return s;
  int64_t length = 0;
  if (Status s = file->length(&length); !s.ok()) return s;
  std::vector<uint8_t> bytes(std::min<size_t>(static_cast<size_t>(length), formats::UNDO_HEADER_SIZE));
  size_t got = 0;
  if (Status s = platform::read_exactly_at(*file, 0, bytes.data(), bytes.size(), &got); !s.ok())
    return s;
  bytes.resize(got);
  if (formats::parse_undo_journal(bytes.data(), bytes.size()) && static_cast<size_t>(length) > got) {
    bytes.resize(static_cast<size_t>(length));
    size_t more = 0;
    if (Status s = platform::read_exactly_at(*file, static_cast<int64_t>(got), bytes.data() + got,
                                             bytes.size() - got, &more);
        !s.ok())
      return s;
    bytes.resize(got + more);
  }
  *out = std::move(bytes);
  return file->close();
}

// Whether the ranges of `file` hold every byte of [from, to).
bool holds(const formats::UndoJournal& journal, uint8_t file, uint64_t from, uint64_t to) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (const formats::UndoRange& r : journal.ranges) {
    if (r.file == file) spans.emplace_back(r.offset, r.offset + r.old_bytes.size());
  }
  std::sort(spans.begin(), spans.end());
  for (const auto& [begin, end] : spans) {
    if (begin > from) break;
    from = std::max(from, end);
  }
  return from >= to;
}

// Writes back the old bytes of an open journal and cuts every file to its
// length before; syncs each file.
RecoveryResult restore_files(platform::Env& env, const std::string& base_path,
                             const formats::UndoJournal& journal) {
  std::vector<std::unique_ptr<platform::File>> files(journal.files.size());
  std::vector<std::string> paths(journal.files.size());
  // Every file is opened before anything is written, so a missing one
  // leaves all of them as they are.
  for (size_t i = 0; i < journal.files.size(); ++i) {
    paths[i] = in_directory_of(base_path, journal.files[i].name);
    if (Status s = env.open(paths[i], platform::OpenMode::read_write, &files[i]); !s.ok())
      return failure(paths[i], s);
    // A file the update cut short has the cut bytes in the journal; one
    // that is shorter still was changed by something else, and zeros in
    // place of its bytes would be no restore.
    int64_t length = 0;
    if (Status s = files[i]->length(&length); !s.ok()) return failure(paths[i], s);
    const uint64_t before = journal.files[i].length_before;
    if (static_cast<uint64_t>(length) < before && !holds(journal, static_cast<uint8_t>(i), static_cast<uint64_t>(length), before))
      return failure(paths[i], Status::with_text(EINVAL, "shorter than the undo journal has it, which lacks the missing bytes"));
  }
  for (auto r = journal.ranges.rbegin(); r != journal.ranges.rend(); ++r) {
    const platform::WriteResult w = platform::write_exactly_at(
        *files[r->file], static_cast<int64_t>(r->offset), r->old_bytes.data(), r->old_bytes.size());
    if (!w.ok()) return failure(paths[r->file], status_of(w));
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (Status s = files[i]->truncate(static_cast<int64_t>(journal.files[i].length_before)); !s.ok())
      return failure(paths[i], s);
    if (Status s = files[i]->sync(); !s.ok()) return failure(paths[i], s);
    if (Status s = files[i]->close(); !s.ok()) return failure(paths[i], s);
  }
  return outcome(RecoveryOutcome::restored, base_path);
}

// Whether every file of an open journal is as it was before the update:
// its length before, and each byte the journal holds (the first record of
// a byte holds its value before) in place. *same answers; a file that
// cannot be read is a failure.
RecoveryResult compare_files(platform::Env& env, const std::string& base_path,
                             const formats::UndoJournal& journal, bool* same) {
  *same = true;
  std::vector<std::unique_ptr<platform::File>> files(journal.files.size());
  std::vector<std::string> paths(journal.files.size());
  for (size_t i = 0; i < journal.files.size(); ++i) {
    paths[i] = in_directory_of(base_path, journal.files[i].name);
    if (Status s = env.open(paths[i], platform::OpenMode::read_only, &files[i]); !s.ok())
      return failure(paths[i], s);
    int64_t length = 0;
    if (Status s = files[i]->length(&length); !s.ok()) return failure(paths[i], s);
    if (static_cast<uint64_t>(length) != journal.files[i].length_before) *same = false;
  }
  // Per file, the spans compared already (start -> end).
  std::vector<std::map<uint64_t, uint64_t>> compared(journal.files.size());
  std::vector<uint8_t> now;
  for (const formats::UndoRange& r : journal.ranges) {
    if (!*same) break;
    std::map<uint64_t, uint64_t>& done = compared[r.file];
    const uint64_t end = r.offset + r.old_bytes.size();
    for (uint64_t at = r.offset; at < end;) {
      auto next = done.upper_bound(at);
      if (next != done.begin() && std::prev(next)->second > at) {
        at = std::prev(next)->second;
        continue;
      }
      const uint64_t to = next == done.end() ? end : std::min(end, next->first);
      now.resize(static_cast<size_t>(to - at));
      size_t got = 0;
      if (Status s = platform::read_exactly_at(*files[r.file], static_cast<int64_t>(at), now.data(),
                                               now.size(), &got);
          !s.ok())
        return failure(paths[r.file], s);
      if (got != now.size() ||
          !std::equal(now.begin(), now.end(), r.old_bytes.begin() + static_cast<ptrdiff_t>(at - r.offset))) {
        *same = false;
        break;
      }
      done[at] = to;
      at = to;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (Status s = files[i]->close(); !s.ok()) return failure(paths[i], s);
  }
  return outcome(*same ? RecoveryOutcome::restored : RecoveryOutcome::completed_update_kept,
                 base_path);
}

}  // namespace

Status UndoJournalWriter::create(platform::Env& env, const std::string& path,
                                 std::unique_ptr<UndoJournalWriter>* out) {
  out->reset();
  std::unique_ptr<platform::File> file;
  if (Status s = env.open(path, platform::OpenMode::create_exclusive, &file); !s.ok()) return s;
  const std::vector<uint8_t> header = formats::encode_undo_header(false);
  const Status s = status_of(platform::write_exactly_at(*file, 0, header.data(), header.size()));
  if (!s.ok()) {
    // The name is ours (made exclusively): a journal that is not complete
    // must not stay behind to block the textbase.
    file->close();
    env.remove(path);
    return s;
  }
  out->reset(new UndoJournalWriter(path, std::move(file)));
  return Status::success();
}

uint8_t UndoJournalWriter::add_file(const std::string& name_on_disk, uint64_t length_before) {
  for (const formats::UndoFile& f : files_) {
    if (f.name == name_on_disk) return f.number;
  }
  if (!formats::is_undo_file_name(name_on_disk) || files_.size() >= formats::UNDO_MAX_FILES)
    return UNDO_NO_FILE;
  const formats::UndoFile file{static_cast<uint8_t>(files_.size()), length_before, name_on_disk};
  const std::vector<uint8_t> record = formats::encode_undo_file(file);
  pending_.insert(pending_.end(), record.begin(), record.end());
  files_.push_back(file);
  return file.number;
}

void UndoJournalWriter::add_range(uint8_t file, uint64_t offset, const uint8_t* old_bytes, size_t n) {
  if (file >= files_.size()) {
    bad_range_ = true;
    return;
  }
  const uint64_t length_before = files_[file].length_before;
  if (offset >= length_before) return;
  n = static_cast<size_t>(std::min<uint64_t>(n, length_before - offset));
  for (size_t done = 0; done < n;) {
    const size_t chunk = std::min(n - done, UNDO_RANGE_CHUNK);
    const std::vector<uint8_t> record =
        formats::encode_undo_range(file, offset + done, old_bytes + done, chunk);
    pending_.insert(pending_.end(), record.begin(), record.end());
    done += chunk;
  }
}

bool UndoJournalWriter::has_pending() const {
  return !pending_.empty() || bad_range_ || !synced_;
}

Status UndoJournalWriter::make_durable() {
  if (bad_range_) return Status::with_text(EINVAL, "a range of a file the journal does not name");
  if (pending_.empty() && synced_) return Status::success();
  if (!pending_.empty()) {
    const Status s = status_of(platform::write_exactly_at(*file_, static_cast<int64_t>(end_),
                                                          pending_.data(), pending_.size()));
    if (!s.ok()) return s;
  }
  if (Status s = file_->sync_data(); !s.ok()) return s;
  end_ += pending_.size();
  pending_.clear();
  synced_ = true;
  return Status::success();
}

Status UndoJournalWriter::commit() {
  const std::array<uint8_t, 2> state = formats::encode_undo_state(true);
  return status_of(platform::write_exactly_at(
      *file_, static_cast<int64_t>(formats::UNDO_STATE_OFFSET), state.data(), state.size()));
}

Status UndoJournalWriter::sync() { return file_->sync_data(); }

Status UndoJournalWriter::close() { return file_->close(); }

RecoveryResult recover_textbase(platform::Env& env, const std::string& base_path) {
  const std::string journal_path = name_with_extension(base_path, JOURNAL_EXTENSION);
  const std::string marker_path = name_with_extension(base_path, MARKER_EXTENSION);
  std::vector<uint8_t> bytes;
  if (Status s = read_journal(env, journal_path, &bytes); !s.ok()) {
    if (s.error == platform::ERROR_NOT_REGULAR) {
      RecoveryResult r = outcome(RecoveryOutcome::not_a_journal, journal_path);
      r.status = s;
      return r;
    }
    if (s.error != ENOENT) return failure(journal_path, s);
    platform::FileStatus st;
    const Status marker = env.stat(marker_path, &st);
    if (marker.ok()) return outcome(RecoveryOutcome::marker_without_journal, marker_path);
    if (marker.error == ENOENT) return outcome(RecoveryOutcome::nothing_to_do, base_path);
    return failure(marker_path, marker);
  }
  const std::optional<formats::UndoJournal> journal =
      formats::parse_undo_journal(bytes.data(), bytes.size());
  if (!journal) return outcome(RecoveryOutcome::not_a_journal, journal_path);

  RecoveryResult result;
  if (journal->committed) {
    result = remove_update_files(env, base_path);
  } else {
    // The marker tells whether the files may be half changed.
    platform::FileStatus st;
    const Status marker = env.stat(marker_path, &st);
    if (!marker.ok() && marker.error != ENOENT) return failure(marker_path, marker);
    if (marker.ok()) {
      result = restore_files(env, base_path, *journal);
    } else {
      bool same = false;
      result = compare_files(env, base_path, *journal, &same);
    }
    if (result.outcome != RecoveryOutcome::failed) {
      const RecoveryOutcome found = result.outcome;
      result = remove_update_files(env, base_path);
      if (result.outcome != RecoveryOutcome::failed) result.outcome = found;
    }
  }
  result.files = journal->files.size();
  result.ranges = journal->ranges.size();
  result.tail_dropped = journal->tail_dropped;
  return result;
}

RecoveryResult remove_update_files(platform::Env& env, const std::string& base_path) {
  const std::string journal_path = name_with_extension(base_path, JOURNAL_EXTENSION);
  const std::string marker_path = name_with_extension(base_path, MARKER_EXTENSION);
  // The marker's removal is on the disk before the journal's, so a crash
  // between them never leaves the marker alone; the files are consistent
  // (synced) before the marker goes. The journal's removal needs no sync:
  // one that comes back without its marker is only removed again.
  if (Status s = remove_if_present(env, marker_path); !s.ok()) return failure(marker_path, s);
  if (Status s = env.sync_directory(marker_path); !s.ok()) return failure(marker_path, s);
  if (Status s = remove_if_present(env, journal_path); !s.ok()) return failure(journal_path, s);
  return outcome(RecoveryOutcome::completed_update_kept, base_path);
}

}  // namespace orq::basemend
