// The replace lock and the guarded renames that end a merge (see
// replacement.h).
#include "orqblend/replacement.h"

#include <cerrno>
#include <new>

#include "orqblend/messages.h"
#include "platform/replace_lock.h"

namespace orq::orqblend {

using platform::Env;
using platform::FileId;
using platform::Status;

namespace {

// Whether `path` still leads to the file `id` names; always true when the
// identity is not known.
bool still_leads_to(Env& env, const std::string& path, const std::optional<FileId>& id) {
  if (!id) return true;
  FileId named;
  return env.identity(path, &named).ok() && named == *id;
}

// The last rename, which gives the merged file the base file's name. By now
// the base file may be under its backup name, so a failure here, even one
// for want of memory while the names are resolved, must be reported as the
// rename's failure, whose message says where the file is.
Status rename_merged_file(Env& env, const Replacement& r) {
  try {
    if (!still_leads_to(env, r.intermediate_path, r.intermediate_id)) return Status::of(ENOENT);
    return env.rename(r.intermediate_path, r.base_path);
  } catch (const std::bad_alloc&) {
    return Status::of(ENOMEM);
  }
}

}  // namespace

Status lock_base_file(Env& env, const std::string& path, const std::string& name, std::ostream& err,
                      std::unique_ptr<platform::File>* lock) {
  const auto tell_waiting = [&err, &name] {
    err << "Waiting for another program to finish with " << name << " ...\n" << std::flush;
  };
  return platform::lock_for_replace(env, path, platform::REPLACE_LOCK_WAIT_MS, tell_waiting, lock);
}

std::optional<FileId> identity_of(platform::File& file) {
  FileId id;
  if (!file.identity(&id).ok()) return std::nullopt;
  return id;
}

bool base_name_single(Env& env, const Replacement& r, std::ostream& err) {
  const Status single = platform::check_single_spelling(env, r.base_path);
  if (single.ok()) return true;
  err << "Error: Could not create " << r.base_name << '\n' << single.text() << '\n' << CANCEL_NOTICE;
  return false;
}

bool put_merged_file_in_place(Env& env, const Replacement& r, std::ostream& err) {
  const bool backup = !r.backup_path.empty();
  // Nothing has moved yet: a base file or merged file that another program
  // has put in place meanwhile ends the run with every file as it is.
  if (backup && !still_leads_to(env, r.base_path, r.base_id)) {
    print_cancelling_error(err, "Could not create " + r.backup_name + "\n");
    return false;
  }
  if (!still_leads_to(env, r.intermediate_path, r.intermediate_id)) {
    err << "Error: Could not create " << r.base_name << '\n' << CANCEL_NOTICE;
    return false;
  }
  if (backup) {
    const Status moved = env.rename(r.base_path, r.backup_path);
    if (!moved.ok()) {
      print_cancelling_error(err, "Could not create " + r.backup_name + "\n" + refusal_reason(moved));
      return false;
    }
  }
  const Status placed = rename_merged_file(env, r);
  if (!placed.ok()) {
    // Streamed piece by piece: nothing may be allocated while the user's
    // file is only under its backup name.
    err << "Error: Could not create " << r.base_name;
    if (backup) err << " - use " << r.backup_name;
    err << '\n';
    if (!placed.detail.empty()) err << placed.detail << '\n';
    err << CANCEL_NOTICE;
    return false;
  }
  return true;
}

}  // namespace orq::orqblend
