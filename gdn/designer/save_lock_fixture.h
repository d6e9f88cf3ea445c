// Test helpers for the save's replace lock: another process that holds the
// lock on a directory until it is let go, and an Env on the real file system
// whose clock moves only when the program sleeps, so that the lock's wait
// of seconds passes at once and a test can act at a chosen moment of it.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/env.h"

namespace orq::gdn {

// A child process holding an exclusive flock on a directory, as another
// designer's save or an ORQBLEND merge does, until release().
class DirectoryLockHolder {
 public:
  explicit DirectoryLockHolder(const std::string& directory) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
      const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      char c;
      while (::read(release[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_fd_ = release[1];
    char ok = 'n';
    locked_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~DirectoryLockHolder() { release(); }
  DirectoryLockHolder(const DirectoryLockHolder&) = delete;
  DirectoryLockHolder& operator=(const DirectoryLockHolder&) = delete;

  bool locked() const { return locked_; }

  // Lets the child end and waits for it: the lock is gone on return.
  void release() {
    if (release_fd_ >= 0) {
      ::close(release_fd_);
      release_fd_ = -1;
    }
    if (pid_ > 0) {
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool locked_ = false;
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
