// Tests of ScratchDir: files written and read back, listing, and removal of
// the whole tree (read-only parts included) on destruction.
#include "testing/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace orq::testing {
namespace {

// Exercises a temporary directory against the real file system: contents and listing, removal at
// scope exit, and the choice of base directory. Inner blocks end the lifetime of a ScratchDir so
// that the checks after them see what its destructor left behind.
TEST(ScratchDir, WritesReadsAndLists) {
  ScratchDir dir;
  const std::vector<uint8_t> bytes = {0, 1, 0xFF, '\n', '\r'};
  dir.write_file("B.BIN", bytes);
  dir.write_file("a.txt", "text");
  dir.make_dir("sub/deeper");
  dir.write_file("sub/deeper/x", "1");
  EXPECT_EQ(dir.read_file("B.BIN"), bytes);
  EXPECT_EQ(dir.read_text("a.txt"), "text");
  EXPECT_EQ(dir.read_text("sub/deeper/x"), "1");
  EXPECT_FALSE(dir.read_file("missing").has_value());
  EXPECT_TRUE(dir.exists("sub"));
  // Holds only on a case-sensitive file system.
  EXPECT_FALSE(dir.exists("A.TXT"));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"B.BIN", "a.txt", "sub"}));
  dir.write_file("a.txt", "");
  EXPECT_EQ(dir.read_text("a.txt"), "");
}

TEST(ScratchDir, EachIsFreshAndRemovedWithItsContents) {
  std::string path;
  {
    ScratchDir dir;
    ScratchDir other;
    EXPECT_NE(dir.path(), other.path());
    path = dir.path();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(dir.list().empty());
    dir.make_dir("locked");
    dir.write_file("locked/file", "x");
    // Without write permission on the directory, an ordinary user cannot remove the file in it, so
    // the destructor has to restore it first.
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0500), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScratchDir, HonoursTmpdir) {
  ScratchDir parent;
  const char* old = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer from getenv; old is afterwards only tested
  // for null.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", parent.path().c_str(), 1);
  {
    ScratchDir dir;
    EXPECT_EQ(dir.path().rfind(parent.path() + "/", 0), 0u) << dir.path();
  }
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_TRUE(parent.list().empty());
}

}  // namespace
}  // namespace orq::testing
