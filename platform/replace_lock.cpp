// The directory lock for read-modify-replace (see replace_lock.h).
#include "platform/replace_lock.h"

namespace orq::platform {
namespace {

constexpr int RETRY_MS = 10;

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

}  // namespace orq::platform
