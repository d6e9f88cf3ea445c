// The leftover-work check and the creation of the in-progress marker.
#include "basemend/in_progress.h"

#include <array>
#include <memory>

#include "basemend/header_check.h"
#include "basemend/names.h"
#include "basemend/update_journal.h"
#include "formats/undo_journal.h"
#include "platform/file.h"

namespace orq::basemend {

namespace {

// Whether <base>.$01 is an update's journal (its header reads as one).
bool journal_left(platform::Env& env, const RunName& base) {
  std::unique_ptr<platform::File> file;
  if (!env.open(name_with_extension(base, JOURNAL_EXTENSION).path, platform::OpenMode::read_only,
                &file)
           .ok())
    return false;
  std::array<uint8_t, formats::UNDO_HEADER_SIZE> header{};
  size_t got = 0;
  const bool read = platform::read_exactly(*file, header.data(), header.size(), &got).ok();
  (void)file->close();
  return read && formats::parse_undo_journal(header.data(), got).has_value();
}

}  // namespace

// Any file <base>.$?? is work of an operation that did not finish.
MaybeError refuse_leftover_work(platform::Env& env, const RunName& base,
                                const std::string& own_work_file, const std::string& own_journal) {
  const RunName pattern = name_with_extension(base, LEFTOVER_PATTERN_EXTENSION);
  std::vector<std::string> found;
  const platform::Status s = env.find_files(pattern.path, &found);
  if (!s.ok()) return fatal_with_reason(pattern.shown, s, {TEXT_TEXTBASE_ERROR});
  for (const std::string& name : found) {
    if (env.same_file(name, own_work_file)) continue;
    if (!own_journal.empty() && env.same_file(name, own_journal)) continue;
    RunError error = textbase_error();
    if (own_journal.empty() && journal_left(env, base)) error.after_text = recovery_advice(base);
    return error;
  }
  return std::nullopt;
}

namespace {

MaybeError write_marker(platform::File& file, const std::string& name,
                        const formats::ReferenceHeader& reference) {
  if (MaybeError e = write_header(file, name, reference)) return e;
  const platform::WriteResult w =
      platform::write_exactly(file, MARKER_RECORD.data(), MARKER_RECORD.size());
  if (w.short_count) return disk_full_error();
  if (!w.status.ok()) return fatal_with_reason(name, w.status, {TEXT_DISK_FULL});
  // Only the marker's name matters once it is on the disk (any <base>.$??
  // refuses the textbase, whatever it holds): the directory's sync before
  // the first change makes it durable, and its bytes need no sync.
  if (platform::Status s = file.close(); !s.ok())
    return fatal_with_reason(name, s, {TEXT_DISK_FULL});
  return std::nullopt;
}

}  // namespace

MaybeError begin_update(platform::Env& env, const RunName& base, const std::string& own_work_file,
                        const std::string& own_journal, const formats::ReferenceHeader& reference,
                        RunName* marker_name, bool* created) {
  if (created != nullptr) *created = false;
  if (MaybeError e = refuse_leftover_work(env, base, own_work_file, own_journal)) return e;
  *marker_name = name_with_extension(base, MARKER_EXTENSION);
  std::unique_ptr<platform::File> marker;
  const platform::Status s =
      env.open(marker_name->path, platform::OpenMode::create_exclusive, &marker);
  if (!s.ok()) return reason_only(marker_name->shown, s);
  if (created != nullptr) *created = true;
  return write_marker(*marker, marker_name->shown, reference);
}

}  // namespace orq::basemend
