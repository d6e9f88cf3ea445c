// Tests of the locks: the in-use lock (a flock held by another process,
// shared or exclusive, or by another open of the same process is "in use";
// a failed call is an error, not "in use"), the replace lock on a directory
// (waits a bounded time for another holder) and scratch files taken under a
// lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/replace_lock.h"
#include "platform/scratch_file.h"
#include "testing/lock_holder.h"
#include "testing/scratch_dir.h"

namespace orq::platform {
namespace {

using testing::LockHolder;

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

TEST(ReplaceLock, WaitsForAnotherHolderThenTakesTheDirectory) {
  testing::ScratchDir dir;
  dir.make_dir("Work");
  LockHolder holder(dir.file("Work"), LOCK_EX);
  ASSERT_TRUE(holder.locked());

  int waits = 0;
  std::unique_ptr<File> lock;
  Status s = lock_for_replace(default_env(), dir.file("WORK/ORQ.GET"), 150, [&] { ++waits; }, &lock);
  EXPECT_EQ(s.error, ERROR_IN_USE);
  EXPECT_EQ(s.text(), "In use by another program");
  EXPECT_EQ(lock, nullptr);
  EXPECT_EQ(waits, 1);

  holder.release();
  waits = 0;
  ASSERT_TRUE(lock_for_replace(default_env(), dir.file("work/ORQ.GET"), 150, [&] { ++waits; }, &lock).ok());
  EXPECT_EQ(waits, 0);
  // The lock is on the directory, so it holds whatever the file's name
  // leads to, and a second taker in this process waits for it too.
  std::unique_ptr<File> second;
  EXPECT_EQ(lock_for_replace(default_env(), dir.file("Work/ORQ.MCR"), 50, nullptr, &second).error,
            ERROR_IN_USE);
  lock.reset();
  EXPECT_TRUE(lock_for_replace(default_env(), dir.file("Work/ORQ.MCR"), 50, nullptr, &second).ok());
}

TEST(ReplaceLock, AMissingDirectoryIsAnError) {
  testing::ScratchDir dir;
  std::unique_ptr<File> lock;
  EXPECT_EQ(lock_for_replace(default_env(), dir.file("none/ORQ.GET"), 50, nullptr, &lock).error, ENOENT);
}

TEST(ReplaceLock, ANameToBeReplacedMustHaveOneSpellingOnly) {
  testing::ScratchDir dir;
  dir.make_dir("Work");
  dir.write_file("Work/ORQ.MCR", "ours");
  dir.write_file("Work/ORQ.MAC", "another name");
  dir.write_file("Work/ORQ.MC1", "matches only as a pattern");
  EXPECT_TRUE(check_single_spelling(default_env(), dir.file("work/ORQ.MCR")).ok());
  EXPECT_TRUE(check_single_spelling(default_env(), dir.file("work/ORQ.MC?")).ok());
  EXPECT_TRUE(check_single_spelling(default_env(), dir.file("work/NEW.MCR")).ok());

  // Beside a spelling that is found exactly, another one would take the
  // name once the first is gone.
  dir.write_file("Work/orq.mcr", "someone else's");
  ASSERT_EQ(::symlink("orq.mcr", dir.file("Work/Orq.Mcr").c_str()), 0);
  const Status s = check_single_spelling(default_env(), dir.file("Work/ORQ.MCR"));
  EXPECT_EQ(s.error, ERROR_AMBIGUOUS_NAME);
  const std::string prefix = dir.file("Work/");
  EXPECT_EQ(s.text(), "Name matches several files: " + prefix + "ORQ.MCR, " + prefix + "Orq.Mcr, " + prefix +
                          "orq.mcr");
  EXPECT_EQ(check_single_spelling(default_env(), dir.file("none/ORQ.MCR")).error, ENOENT);
}

TEST(ScratchFile, IsEmptiedOnlyOnceLockedAndLeftAloneWhileAnotherRunHoldsIt) {
  testing::ScratchDir dir;
  dir.write_file("ORQ.GE$", "another run's file");
  LockHolder holder(dir.file("ORQ.GE$"), LOCK_EX);
  ASSERT_TRUE(holder.locked());
  std::unique_ptr<File> file;
  Status s = open_scratch_file(default_env(), dir.file("orq.ge$"), &file);
  EXPECT_EQ(s.error, ERROR_IN_USE);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(dir.read_text("ORQ.GE$"), "another run's file");

  holder.release();
  ASSERT_TRUE(open_scratch_file(default_env(), dir.file("orq.ge$"), &file).ok());
  EXPECT_EQ(dir.read_text("ORQ.GE$"), "");
  EXPECT_EQ(dir.list(), std::vector<std::string>{"ORQ.GE$"});
  // Held by this run now: a second taker is refused.
  std::unique_ptr<File> second;
  EXPECT_EQ(open_scratch_file(default_env(), dir.file("ORQ.GE$"), &second).error, ERROR_IN_USE);
}

TEST(ScratchFile, IsRemovedByNameOnlyWhileTheNameLeadsToIt) {
  testing::ScratchDir dir;
  std::unique_ptr<File> file;
  ASSERT_TRUE(open_scratch_file(default_env(), dir.file("ORQBLEND.$$$"), &file).ok());
  EXPECT_TRUE(names_file(default_env(), dir.file("orqblend.$$$"), *file));
  // Another run has renamed it away and made a file of the same name.
  ASSERT_EQ(::rename(dir.file("ORQBLEND.$$$").c_str(), dir.file("ORQ.MCR").c_str()), 0);
  dir.write_file("ORQBLEND.$$$", "theirs");
  EXPECT_FALSE(names_file(default_env(), dir.file("ORQBLEND.$$$"), *file));
  EXPECT_EQ(remove_own_file(default_env(), dir.file("ORQBLEND.$$$"), *file).error, ENOENT);
  EXPECT_EQ(dir.read_text("ORQBLEND.$$$"), "theirs");
  EXPECT_TRUE(dir.exists("ORQ.MCR"));

  std::unique_ptr<File> mine;
  ASSERT_TRUE(open_scratch_file(default_env(), dir.file("BASEMEND.$$$"), &mine).ok());
  // A closed handle can no longer tell which file it was: nothing goes.
  std::unique_ptr<File> closed;
  ASSERT_TRUE(open_scratch_file(default_env(), dir.file("WORK.$$$"), &closed).ok());
  ASSERT_TRUE(closed->close().ok());
  EXPECT_EQ(remove_own_file(default_env(), dir.file("WORK.$$$"), *closed).error, EBADF);
  EXPECT_TRUE(dir.exists("WORK.$$$"));
  EXPECT_TRUE(remove_own_file(default_env(), dir.file("basemend.$$$"), *mine).ok());
  EXPECT_FALSE(dir.exists("BASEMEND.$$$"));
}

}  // namespace
}  // namespace orq::platform
