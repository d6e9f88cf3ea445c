// The directory lock for read-modify-replace and the check that the name
// to be replaced has one spelling only (see replace_lock.h).
#include "platform/replace_lock.h"

#include <vector>

#include "platform/dos_names.h"

namespace orq::platform {
namespace {

constexpr int RETRY_MS = 10;

// The final component of a path ("/" and "\" both separate).
std::string final_name(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Status lock_for_replace(Env& env, const std::string& path, int wait_ms,
                        const std::function<void()>& on_wait, std::unique_ptr<File>* lock) {
  lock->reset();
  std::unique_ptr<File> dir;
  if (Status s = env.open_directory_lock(path, &dir); !s.ok()) return s;
  const int64_t deadline = env.monotonic_ns() + static_cast<int64_t>(wait_ms) * 1000000;
  bool told = false;
  for (;;) {
    bool in_use = false;
    if (Status s = dir->try_lock_exclusive(&in_use); !s.ok()) return s;
    if (!in_use) break;
    if (env.monotonic_ns() >= deadline) {
      return Status::with_text(ERROR_IN_USE, "In use by another program");
    }
    if (!told && on_wait) on_wait();
    told = true;
    env.sleep_ms(RETRY_MS);
  }
  *lock = std::move(dir);
  return Status::success();
}

Status check_single_spelling(Env& env, const std::string& path) {
  std::vector<std::string> found;
  if (Status s = env.find_files(path, &found); !s.ok()) return s;
  // The search takes "?" for any character; only the name's own spellings
  // count.
  const std::string name = final_name(path);
  std::vector<std::string> spellings;
  for (const std::string& f : found) {
    if (same_name_ignoring_case(final_name(f), name)) spellings.push_back(f);
  }
  if (spellings.size() < 2) return Status::success();
  std::string text = "Name matches several files:";
  for (size_t i = 0; i < spellings.size(); ++i) text += (i == 0 ? " " : ", ") + spellings[i];
  return Status::with_text(ERROR_AMBIGUOUS_NAME, text);
}

}  // namespace orq::platform
