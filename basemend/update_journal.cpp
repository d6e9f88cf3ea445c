// The update's journal: creation, the sink of the capture, commit and
// removal, and the rollback of a failed run with its report line.
#include "basemend/update_journal.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "basemend/in_progress.h"
#include "platform/dos_names.h"

namespace orq::basemend {

namespace {
const char* const TEXT_RESTORED = "The textbase has been restored to its state before the update.\n";
}  // namespace

MaybeError UpdateJournal::create(platform::Env& env, const RunName& base) {
  name_ = name_with_extension(base, JOURNAL_EXTENSION);
  // The journal is made under a name of its own and given its name when its
  // header and file records are on the disk, so a run killed while making
  // it never leaves a <base>.$01 that is not a journal (which nothing would
  // touch). One left by such a run is removed first; the lock keeps every
  // other run away.
  making_ = false;
  const RunName making = name_with_extension(base, JOURNAL_MAKING_EXTENSION);
  making_name_ = making.path;
  (void)env.remove(making.path);
  if (platform::Status s = UndoJournalWriter::create(env, making.path, &writer_); !s.ok())
    return reason_only(name_.shown, s);
  making_ = true;
  return std::nullopt;
}

MaybeError UpdateJournal::publish(platform::Env& env) {
  // The files' records go with the header in its one sync: every append
  // needs only them, so no change waits for another sync of the journal
  // until one overwrites old bytes.
  platform::Status s = writer_ == nullptr ? platform::Status::of(EBADF) : capture_.make_durable();
  if (s.ok()) s = env.rename(making_name_, name_.path);
  if (!s.ok()) {
    remove_unused(env);
    return reason_only(name_.shown, s);
  }
  making_ = false;
  created_ = true;
  return std::nullopt;
}

uint8_t UpdateJournal::add_file(const std::string& name_on_disk, uint64_t length_before) {
  const uint8_t number = writer_->add_file(name_on_disk, length_before);
  if (number == UNDO_NO_FILE) all_added_ = false;
  // The FILE record is held like a range until the journal is made durable.
  ++pending_;
  return number;
}

void UpdateJournal::add_range(uint8_t file, uint64_t offset, const uint8_t* old_bytes, size_t n) {
  writer_->add_range(file, offset, old_bytes, n);
  pending_ += n;
}

size_t UpdateJournal::pending_bytes() const {
  return writer_ != nullptr && writer_->has_pending() ? std::max<size_t>(pending_, 1) : 0;
}

platform::Status UpdateJournal::make_durable() {
  if (writer_ == nullptr) return platform::Status::of(EBADF);
  if (platform::Status s = writer_->make_durable(); !s.ok()) return s;
  pending_ = 0;
  return platform::Status::success();
}

MaybeError UpdateJournal::commit() {
  if (writer_ == nullptr) return disk_full_error();
  if (platform::Status s = writer_->commit(); !s.ok())
    return fatal_with_reason(name_.shown, s, {TEXT_DISK_FULL});
  return std::nullopt;
}

void UpdateJournal::close() {
  if (writer_ != nullptr) (void)writer_->close();
  writer_.reset();
}

void UpdateJournal::remove_unused(platform::Env& env) {
  close();
  if (making_) (void)env.remove(making_name_);
  if (created_) (void)env.remove(name_.path);
  making_ = false;
  created_ = false;
}

std::string recovery_advice(const RunName& base) {
  return "To restore the textbase to its state before the update, run: orqtb recover " +
         base.path + "\n";
}

std::optional<std::string> UpdateJournal::end(platform::Env& env, const RunName& base) {
  const RunName marker = name_with_extension(base, MARKER_EXTENSION);
  const RecoveryResult result = remove_update_files(env, base.path);
  platform::FileStatus status;
  const bool marker_left = env.stat(marker.path, &status).ok();
  // A marker that stays keeps the journal applicable: its committed mark
  // must be on the disk, or a later recovery would undo a complete update.
  if (marker_left && writer_ != nullptr) (void)writer_->sync();
  close();
  if (result.outcome != RecoveryOutcome::failed) return std::nullopt;
  // Both gone, only their removal's flush failed: later runs find nothing.
  if (!marker_left && !env.stat(name_.path, &status).ok()) return std::nullopt;
  const std::string& shown = result.file == name_.path ? name_.shown : marker.shown;
  return shown + ": " + result.status.text() + "\n" + recovery_advice(base);
}

bool undo_update(platform::Env& env, const RunName& base, std::string* line) {
  RecoveryResult result;
  try {
    result = recover_textbase(env, base.path);
  } catch (const std::bad_alloc&) {
    result.outcome = RecoveryOutcome::failed;
    result.file = name_with_extension(base.path, JOURNAL_EXTENSION);
    result.status = platform::Status::of(ENOMEM);
  }
  switch (result.outcome) {
    case RecoveryOutcome::restored:
      *line = TEXT_RESTORED;
      return false;
    case RecoveryOutcome::completed_update_kept:
      line->clear();
      return true;
    case RecoveryOutcome::failed:
      *line = platform::upper_case(result.file) + ": " + result.status.text() + "\n" +
              recovery_advice(base);
      return false;
    default:
      // The journal this run made is not there as it made it.
      *line = recovery_advice(base);
      return false;
  }
}

}  // namespace orq::basemend
