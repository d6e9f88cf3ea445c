// Test helpers for the save's replace lock: another process that holds the
// lock on a directory until it is let go, and an Env on the real file system
// whose clock moves only when the program sleeps, so that the lock's wait
// of seconds passes at once and a test can act at a chosen moment of it.
#pragma once

#include <sys/file.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/env.h"
#include "testing/lock_holder.h"

namespace orq::gdn {

// A child process holding an exclusive flock on a directory, as another
// designer's save or an ORQBLEND merge does, until release().
class DirectoryLockHolder : public testing::LockHolder {
 public:
  explicit DirectoryLockHolder(const std::string& directory) : LockHolder(directory, LOCK_EX | LOCK_NB) {}
};

// The real file system with a clock that stands still until the program
// sleeps. `on_sleep` is told the milliseconds slept so far after each
// sleep; `on_lock_open` runs when a directory lock is about to be opened.
class VirtualClockEnv : public platform::EnvWrapper {
 public:
  VirtualClockEnv() : EnvWrapper(platform::default_env()) {}

  std::function<void(int64_t slept_ms)> on_sleep;
  std::function<void()> on_lock_open;

  int64_t monotonic_ns() override { return now_ns_; }
  void sleep_ms(int ms) override {
    now_ns_ += int64_t{ms} * 1000000;
    if (on_sleep) on_sleep(now_ns_ / 1000000);
  }
  platform::Status open_directory_lock(const std::string& path, std::unique_ptr<platform::File>* out) override {
    if (on_lock_open) on_lock_open();
    return EnvWrapper::open_directory_lock(path, out);
  }

 private:
  int64_t now_ns_ = 0;
};

}  // namespace orq::gdn
