// Scratch files taken under a lock (see scratch_file.h).
#include "platform/scratch_file.h"

#include <cerrno>

namespace orq::platform {
namespace {

// Another run may rename the file away between our open and our lock; a
// few fresh tries settle it.
constexpr int OPEN_TRIES = 5;

}  // namespace

bool names_file(Env& env, const std::string& path, File& file) {
  FileId held;
  FileId named;
  if (!file.identity(&held).ok()) return false;
  if (!env.identity(path, &named).ok()) return false;
  return held == named;
}

Status open_scratch_file(Env& env, const std::string& path, std::unique_ptr<File>* out) {
  out->reset();
  for (int attempt = 0; attempt < OPEN_TRIES; ++attempt) {
    std::unique_ptr<File> file;
    if (Status s = env.open(path, OpenMode::scratch, &file); !s.ok()) return s;
    bool in_use = false;
    if (Status s = file->try_lock_exclusive(&in_use); !s.ok()) return s;
    if (in_use) return Status::with_text(ERROR_IN_USE, "In use by another program");
    // The lock guards the file we opened; the name must still lead to it,
    // or we would empty a file that another run has just put in place.
    FileId held;
    if (file->identity(&held).ok() && !names_file(env, path, *file)) continue;
    if (Status s = file->truncate(0); !s.ok()) return s;
    *out = std::move(file);
    return Status::success();
  }
  return Status::with_text(ERROR_IN_USE, "In use by another program");
}

Status remove_own_file(Env& env, const std::string& path, File& file) {
  // Only a file that has no identity at all (an in-memory one) is taken on
  // trust; a handle that cannot answer (closed, failing) removes nothing.
  FileId held;
  const Status known = file.identity(&held);
  if (known.error == ENOTSUP) return env.remove(path);
  if (!known.ok()) return known;
  if (!names_file(env, path, file)) return Status::of(ENOENT);
  return env.remove(path);
}

}  // namespace orq::platform
