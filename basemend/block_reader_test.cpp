// The block reader over a file of known bytes, with blocks of 16 bytes:
// what it hands out is what the file holds, at block edges, at the end of
// the file and after writes; a failed read is reported and retried.
#include "basemend/block_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/memory_file.h"

namespace orq::basemend {
namespace {

std::vector<uint8_t> counting_bytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>('a' + i % 26);
  return bytes;
}

std::string as_text(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Reads at offsets in turn; each result must be what the file holds there.
TEST(BlockReader, ViewsAreTheFilesBytesAtEveryEdge) {
  struct Read {
    int64_t offset;
    size_t n;
  };
  const std::vector<uint8_t> bytes = counting_bytes(40);
  const std::vector<Read> reads = {
      {0, 4},   {4, 12},  // within the first block, up to its last byte
      {14, 4},           // across its end: a new block from 14
      {29, 1},  {30, 16},  // the next block ends at the file's end: short
      {40, 4},  {38, 4},   // at and across the end
      {3, 2},              // back before the block
  };
  for (size_t max_read : {size_t{0}, size_t{5}}) {
    SCOPED_TRACE(max_read ? "reads in pieces" : "whole reads");
    testing::MemoryFile file(bytes);
    file.set_max_read(max_read);
    BlockReader reader(file, 16);
    for (const Read& r : reads) {
      SCOPED_TRACE(r.offset);
      std::span<const uint8_t> view;
      ASSERT_TRUE(reader.view(r.offset, r.n, &view).ok());
      const size_t from = std::min<size_t>(static_cast<size_t>(r.offset), bytes.size());
      const size_t expected = std::min(r.n, bytes.size() - from);
      EXPECT_EQ(as_text(view), as_text(std::span(bytes).subspan(from, expected)));
    }
    std::vector<uint8_t> copy(30);
    size_t got = 0;
    ASSERT_TRUE(reader.read(5, copy.data(), copy.size(), &got).ok());  // longer than a block
    EXPECT_EQ(got, 30u);
    EXPECT_EQ(as_text(copy), as_text(std::span(bytes).subspan(5, 30)));
  }
}

TEST(BlockReader, WritesReachTheBlockAndGrowthPastAKnownEndDropsIt) {
  testing::MemoryFile file(counting_bytes(20));
  BlockReader reader(file, 16);
  std::span<const uint8_t> view;
  ASSERT_TRUE(reader.view(10, 4, &view).ok());  // block 10..20, the file's end
  const std::string patch = "XYZ";
  file.data()[12] = 'X';
  file.data()[13] = 'Y';
  file.data()[14] = 'Z';
  reader.note_written(12, reinterpret_cast<const uint8_t*>(patch.data()), patch.size());
  ASSERT_TRUE(reader.view(11, 5, &view).ok());
  EXPECT_EQ(as_text(view), "lXYZp");

  // The file grows behind the block: the bytes beyond its old end are read.
  file.data().insert(file.data().end(), {'1', '2'});
  reader.note_written(20, file.data().data() + 20, 2);
  ASSERT_TRUE(reader.view(18, 8, &view).ok());
  EXPECT_EQ(as_text(view), "st12");
}

TEST(BlockReader, AFailedReadIsReportedAndTheNextOneTriesAgain) {
  testing::MemoryFile file(counting_bytes(40));
  BlockReader reader(file, 16);
  std::span<const uint8_t> view;
  ASSERT_TRUE(reader.view(0, 4, &view).ok());
  file.fail_reads_from(1, EIO);
  ASSERT_TRUE(reader.view(2, 4, &view).ok());  // still in the block
  EXPECT_EQ(as_text(view), "cdef");
  EXPECT_EQ(reader.view(20, 4, &view).error, EIO);
  EXPECT_TRUE(view.empty());
  file.fail_reads_from(0, 0);
  ASSERT_TRUE(reader.view(20, 4, &view).ok());
  EXPECT_EQ(as_text(view), "uvwx");
}

}  // namespace
}  // namespace orq::basemend
