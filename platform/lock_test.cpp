// Tests of the in-use lock: a flock held by another process (shared or
// exclusive) or by another open of the same process is "in use"; a failed
// call is an error, not "in use".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/env.h"
#include "testing/scratch_dir.h"

namespace orq::platform {
namespace {

// A child process that holds a flock on a file until it is released.
class LockHolder {
 public:
  LockHolder(const std::string& path, int how) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      int fd = ::open(path.c_str(), O_RDONLY);
      char ok = (fd >= 0 && ::flock(fd, how) == 0) ? 'y' : 'n';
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
    locked_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }

  ~LockHolder() { release(); }

  bool locked() const { return locked_; }

  // Lets the child end and waits for it.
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

TEST(InUseLock, AnotherProcessHoldingAnyFlockIsInUse) {
  for (int how : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(how == LOCK_SH ? "shared" : "exclusive");
    testing::ScratchDir dir;
    dir.write_file("TB.OR%", "");
    LockHolder holder(dir.file("TB.OR%"), how);
    ASSERT_TRUE(holder.locked());

    std::unique_ptr<File> lock;
    ASSERT_TRUE(default_env().open(dir.file("tb.or%"), OpenMode::open_or_create, &lock).ok());
    bool in_use = false;
    ASSERT_TRUE(lock->try_lock_exclusive(&in_use).ok());
    EXPECT_TRUE(in_use);

    holder.release();
    ASSERT_TRUE(lock->try_lock_exclusive(&in_use).ok());
    EXPECT_FALSE(in_use);
  }
}

TEST(InUseLock, AnotherOpenInTheSameProcessIsInUseUntilClosed) {
  testing::ScratchDir dir;
  std::unique_ptr<File> first;
  std::unique_ptr<File> second;
  ASSERT_TRUE(default_env().open(dir.file("TB.OR%"), OpenMode::open_or_create, &first).ok());
  ASSERT_TRUE(default_env().open(dir.file("TB.OR%"), OpenMode::open_or_create, &second).ok());
  bool in_use = true;
  ASSERT_TRUE(first->try_lock_exclusive(&in_use).ok());
  EXPECT_FALSE(in_use);
  ASSERT_TRUE(second->try_lock_exclusive(&in_use).ok());
  EXPECT_TRUE(in_use);

  ASSERT_TRUE(first->close().ok());
  ASSERT_TRUE(second->try_lock_exclusive(&in_use).ok());
  EXPECT_FALSE(in_use);
}

TEST(InUseLock, AFailedCallIsAnErrorNotInUse) {
  testing::ScratchDir dir;
  std::unique_ptr<File> lock;
  ASSERT_TRUE(default_env().open(dir.file("TB.OR%"), OpenMode::open_or_create, &lock).ok());
  ASSERT_TRUE(lock->close().ok());
  bool in_use = true;
  EXPECT_EQ(lock->try_lock_exclusive(&in_use).error, EBADF);
  EXPECT_FALSE(in_use);
}

}  // namespace
}  // namespace orq::platform
