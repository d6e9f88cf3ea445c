// Tests of BlockReader: reads and in-place views at any offset and length
// return the file's bytes whatever the block size, the pieces a file hands
// out and the way reads jump about; the end of the file and failed reads
// and seeks are reported as the file reported them.
#include "formats/block_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_file.h"

namespace orq::formats {
namespace {

using orq::testing::MemoryFile;

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 37 + i / 256);
  return out;
}

struct Read {
  int64_t offset;
  size_t n;
};

// What the file holds at [offset, offset + n), cut at its end.
std::vector<uint8_t> expected(const std::vector<uint8_t>& file, const Read& r) {
  if (r.offset >= static_cast<int64_t>(file.size())) return {};
  const size_t end = std::min(file.size(), static_cast<size_t>(r.offset) + r.n);
  return std::vector<uint8_t>(file.begin() + r.offset, file.begin() + static_cast<long>(end));
}

TEST(BlockReader, EveryReadReturnsTheFilesBytes) {
  const std::vector<uint8_t> file = pattern(100);
  // In file order with overlaps (the directory scan's windows), across and
  // exactly up to block edges, longer than a block, backwards, past the end.
  const std::vector<Read> reads = {
      {0, 5},  {5, 20},  {12, 20}, {16, 16}, {31, 2},  {32, 1},  {33, 40}, {0, 100},
      {90, 8}, {98, 10}, {100, 4}, {7, 3},   {64, 36}, {99, 1},  {120, 5}, {50, 0},
  };
  for (size_t block : {size_t{1}, size_t{3}, size_t{16}, size_t{17}, size_t{100}, size_t{4096}}) {
    for (size_t max_read : {size_t{0}, size_t{1}, size_t{7}}) {
      SCOPED_TRACE("block " + std::to_string(block) + ", pieces of " + std::to_string(max_read));
      MemoryFile in(file);
      in.set_max_read(max_read);
      BlockReader reader(in, block);
      for (const Read& r : reads) {
        SCOPED_TRACE("read of " + std::to_string(r.n) + " at " + std::to_string(r.offset));
        std::vector<uint8_t> got(r.n + 1, 0xEE);
        size_t count = 99;
        ASSERT_TRUE(reader.read_at(r.offset, got.data(), r.n, &count).ok());
        got.resize(count);
        EXPECT_EQ(got, expected(file, r));
      }
      // The same places looked at in the block, where they fit in one.
      for (const Read& r : reads) {
        if (r.n > block) continue;
        SCOPED_TRACE("view of " + std::to_string(r.n) + " at " + std::to_string(r.offset));
        std::span<const uint8_t> view;
        ASSERT_TRUE(reader.view(r.offset, r.n, &view).ok());
        EXPECT_EQ(std::vector<uint8_t>(view.begin(), view.end()), expected(file, r));
      }
    }
  }
}

TEST(BlockReader, AViewLongerThanTheBlockIsRefused) {
  MemoryFile in(pattern(64));
  BlockReader reader(in, 16);
  std::span<const uint8_t> view;
  EXPECT_EQ(reader.view(0, 17, &view).error, EINVAL);
  EXPECT_TRUE(view.empty());
}

TEST(BlockReader, AnEmptyFileEndsAtOnce) {
  MemoryFile in;
  BlockReader reader(in, 16);
  uint8_t byte = 0;
  size_t got = 1;
  ASSERT_TRUE(reader.read_at(0, &byte, 1, &got).ok());
  EXPECT_EQ(got, 0u);
}

TEST(BlockReader, FailedReadsAndSeeksAreReturned) {
  const std::vector<uint8_t> file = pattern(64);
  const struct {
    const char* title;
    size_t max_read;  // pieces the file hands out
    int fail_from;    // n-th read of the file fails
    Read read;
  } cases[] = {
      {"the first block's read", 0, 1, {0, 4}},
      {"a read in the middle of a block", 5, 2, {0, 4}},
      {"the next block's read", 0, 2, {10, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    MemoryFile in(file);
    in.set_max_read(c.max_read);
    in.fail_reads_from(c.fail_from, EIO);
    BlockReader reader(in, 16);
    std::vector<uint8_t> got(c.read.n);
    size_t count = 0;
    platform::Status status = reader.read_at(0, got.data(), 4, &count);
    if (status.ok()) status = reader.read_at(c.read.offset, got.data(), c.read.n, &count);
    EXPECT_EQ(status.error, EIO);
  }
  // A closed file fails its seek; the reader says so rather than reading.
  MemoryFile closed(file);
  closed.close();
  BlockReader reader(closed, 16);
  uint8_t byte = 0;
  size_t got = 0;
  EXPECT_EQ(reader.read_at(3, &byte, 1, &got).error, EBADF);
}

TEST(BlockReader, AReadAfterAFailureStartsAfresh) {
  const std::vector<uint8_t> file = pattern(64);
  MemoryFile in(file);
  in.set_max_read(5);
  in.fail_reads_from(2, EIO);  // the block at 0 fails after its first piece
  BlockReader reader(in, 16);
  std::vector<uint8_t> got(8);
  size_t count = 0;
  ASSERT_EQ(reader.read_at(0, got.data(), 8, &count).error, EIO);
  in.fail_reads_from(0, 0);
  ASSERT_TRUE(reader.read_at(2, got.data(), 8, &count).ok());
  EXPECT_EQ(got, expected(file, {2, 8}));
}

}  // namespace
}  // namespace orq::formats
