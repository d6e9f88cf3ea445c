// UpdateJournal: the undo journal of one update run as BASEMEND keeps it
// (<base>.$01, undo_recovery.h). It is created, every file the update may
// change is registered with it, and it is published (header and file
// records synced, then given its name) before the in-progress marker is
// made; the changes' old bytes reach it through its capture
// (undo_capture.h); at the clean end it is marked committed (not synced)
// and removed after the marker. A run that fails after the marker exists
// is undone by undo_update, which puts every file back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "basemend/names.h"
#include "basemend/run_error.h"
#include "basemend/undo_capture.h"
#include "basemend/undo_recovery.h"
#include "platform/env.h"

namespace orq::basemend {

// The journal's name while it is being made (not one of the $?? names
// that refuse a textbase).
inline constexpr const char* JOURNAL_MAKING_EXTENSION = "~01";

class UpdateJournal final : public UndoSink {
 public:
  UpdateJournal() : capture_(*this) {}
  UpdateJournal(const UpdateJournal&) = delete;
  UpdateJournal& operator=(const UpdateJournal&) = delete;

  // Creates the journal beside the textbase under the name it is made
  // under (exclusively, never through a symbolic link). A journal that
  // cannot be created prints only the system's reason, as the marker does.
  MaybeError create(platform::Env& env, const RunName& base);
  // Makes the header and the file records added so far durable in one
  // sync and gives the journal its name, <base>.$01. On failure the
  // journal is removed again.
  MaybeError publish(platform::Env& env);
  const RunName& name() const { return name_; }
  UndoCapture& capture() { return capture_; }
  // Whether every file given to add_file could be journaled.
  bool all_files_added() const { return all_added_; }

  uint8_t add_file(const std::string& name_on_disk, uint64_t length_before) override;
  void add_range(uint8_t file, uint64_t offset, const uint8_t* old_bytes, size_t n) override;
  size_t pending_bytes() const override;
  platform::Status make_durable() override;

  // Marks the update complete in the journal, without a sync: the
  // marker's removal completes it on the disk. A rollback that finds the
  // mark keeps the files.
  MaybeError commit();
  // Closes the journal's file, which stays.
  void close();
  // Removes the journal this run made (if it made one), which nothing has
  // changed a file under yet.
  void remove_unused(platform::Env& env);
  // The clean end of a committed update: removes the marker, then the
  // journal. The update is complete either way, so a name that cannot be
  // removed is not a failure of the run: the result is its reason line and
  // the command that clears it (later runs refuse the textbase), or
  // nothing. When the marker stays, the journal's committed mark is synced
  // first, so that the command keeps the update. Closes the journal.
  std::optional<std::string> end(platform::Env& env, const RunName& base);

 private:
  RunName name_;
  std::string making_name_;
  std::unique_ptr<UndoJournalWriter> writer_;
  UndoCapture capture_;
  size_t pending_ = 0;
  bool all_added_ = true;
  bool making_ = false;   // the journal exists under the name it is made under
  bool created_ = false;  // the journal has its name
};

// The line that names the command which restores the textbase at `base`
// (its base path as typed) after an update that did not finish.
std::string recovery_advice(const RunName& base);

// Undoes a failed update (its journal and marker exist; the files it
// changed are closed, nothing they held was written): every file back as
// it was, journal and marker removed. *line receives the line to add to
// the run's report: that the textbase was restored, or, when the rollback
// failed and the journal and marker stay, its reason and the command that
// restores the textbase later. Returns true when the journal was found
// committed instead (its commit failed only in its flush): then the update
// is complete, kept, and the journal and marker are gone.
bool undo_update(platform::Env& env, const RunName& base, std::string* line);

}  // namespace orq::basemend
