// Tests of MemoryFile, the in-memory File: positions and growth, piecewise
// reads through read_exactly, and full-disk and failure injection as the
// write_exactly callers see them.
#include "testing/memory_file.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orq::testing {
namespace {

// Checks an in-memory file through direct calls and through the platform helpers read_exactly and
// write_exactly. Each test builds its own file, sets any limits or failures before the first call,
// then compares counts, contents and error codes. Later calls in a test depend on the position and
// call counts left by earlier ones.
TEST(MemoryFile, ReadsWritesSeeksAndGrows) {
  MemoryFile f(std::vector<uint8_t>{'a', 'b', 'c'});
  uint8_t buf[8] = {};
  size_t got = 0;
  ASSERT_TRUE(f.seek(1).ok());
  ASSERT_TRUE(f.read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(buf[0], 'b');
  ASSERT_TRUE(f.read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 0u) << "end of file";
  ASSERT_TRUE(f.seek(5).ok());
  size_t put = 0;
  ASSERT_TRUE(f.write("xy", 2, &put).ok());
  EXPECT_EQ(f.data(), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 'x', 'y'}));
  int64_t pos = 0, size = 0;
  ASSERT_TRUE(f.position(&pos).ok());
  ASSERT_TRUE(f.length(&size).ok());
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(size, 7);
  ASSERT_TRUE(f.truncate(2).ok());
  EXPECT_EQ(f.data(), (std::vector<uint8_t>{'a', 'b'}));
  ASSERT_TRUE(f.close().ok());
  EXPECT_EQ(f.read(buf, 1, &got).error, EBADF);
}

TEST(MemoryFile, PiecewiseReadsStillReadExactly) {
  MemoryFile f(std::vector<uint8_t>(100, 7));
  f.set_max_read(3);
  uint8_t buf[100];
  size_t got = 0;
  ASSERT_TRUE(platform::read_exactly(f, buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 100u);
  // 33 reads of 3 bytes give 99 and the 34th gives the last one, so no extra read at end of file
  // is made.
  EXPECT_EQ(f.reads(), 34);
}

TEST(MemoryFile, FullDiskIsAShortCount) {
  MemoryFile f;
  f.set_capacity(10);
  const std::vector<uint8_t> bytes(16, 1);
  const platform::WriteResult r = platform::write_exactly(f, bytes.data(), bytes.size());
  // The file is full after 10 of the 16 bytes, and the caller must learn this as a short count.
  EXPECT_TRUE(r.short_count);
  EXPECT_EQ(r.written, 10u);
  EXPECT_EQ(f.data().size(), 10u);
}

TEST(MemoryFile, InjectedFailuresFromTheNthCallOn) {
  MemoryFile f(std::vector<uint8_t>(10, 1));
  f.fail_reads_from(2, EIO);
  f.fail_writes_from(1, EROFS);
  uint8_t buf[4];
  size_t n = 0;
  EXPECT_TRUE(f.read(buf, 4, &n).ok());
  EXPECT_EQ(f.read(buf, 4, &n).error, EIO);
  EXPECT_EQ(f.read(buf, 4, &n).error, EIO);
  // Failing from write 1 on means nothing is stored, and this error must not be taken for a short
  // count.
  const platform::WriteResult w = platform::write_exactly(f, buf, 4);
  EXPECT_FALSE(w.ok());
  EXPECT_FALSE(w.short_count);
  EXPECT_EQ(w.status.error, EROFS);
}

}  // namespace
}  // namespace orq::testing
