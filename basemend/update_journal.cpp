// The update's journal: creation, the sink of the capture, commit and
// removal, and the rollback of a failed run with its report line.
#include "basemend/update_journal.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "basemend/in_progress.h"

namespace orq::basemend {

namespace {
const char* const TEXT_RESTORED = "The textbase has been restored to its state before the update.\n";
}  // namespace

MaybeError UpdateJournal::create(platform::Env& env, const RunName& base) {
  name_ = name_with_extension(base, JOURNAL_EXTENSION);
  if (platform::Status s = UndoJournalWriter::create(env, name_.path, &writer_); !s.ok())
    return reason_only(name_.shown, s);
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
  (void)env.remove(name_.path);
}

std::string recovery_advice(const RunName& base) {
  return "To restore the textbase to its state before the update, run: orqtb recover " +
         base.path + "\n";
}

std::optional<std::string> end_journaled_update(platform::Env& env, const RunName& base) {
  const RecoveryResult result = remove_update_files(env, base.path);
  if (result.outcome != RecoveryOutcome::failed) return std::nullopt;
  const RunName marker = name_with_extension(base, MARKER_EXTENSION);
  const RunName journal = name_with_extension(base, JOURNAL_EXTENSION);
  const std::string& shown = result.file == journal.path ? journal.shown : marker.shown;
  return shown + ": " + result.status.text() + "\n" + recovery_advice(base);
}

std::string undo_update(platform::Env& env, const RunName& base) {
  RecoveryResult result;
  try {
    result = recover_textbase(env, base.path);
  } catch (const std::bad_alloc&) {
    result.outcome = RecoveryOutcome::failed;
    result.detail = TEXT_NO_MEMORY;
  }
  if (result.outcome == RecoveryOutcome::restored) return TEXT_RESTORED;
  std::string line = "The textbase could not be restored";
  if (!result.detail.empty()) line += " (" + result.detail + ")";
  return line + ".\n" + recovery_advice(base);
}

}  // namespace orq::basemend
