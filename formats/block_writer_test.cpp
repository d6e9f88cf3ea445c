// Tests of BlockWriter: appends of any size reach the file whole and in
// order, when a block fills or at flush; a full disk that cuts a block's
// write short, and a failed write, are reported and end all writing.
#include "formats/block_writer.h"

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
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 11 + 3);
  return out;
}

TEST(BlockWriter, AppendsReachTheFileInOrder) {
  const std::vector<uint8_t> bytes = pattern(200);
  const std::vector<size_t> pieces = {1, 15, 16, 0, 17, 40, 3, 100, 8};
  for (size_t block : {size_t{1}, size_t{16}, size_t{33}, size_t{256}}) {
    SCOPED_TRACE("block " + std::to_string(block));
    MemoryFile out;
    BlockWriter writer(out, block);
    size_t done = 0;
    for (size_t n : pieces) {
      ASSERT_TRUE(writer.append(std::span(bytes).subspan(done, n)).ok());
      done += n;
      // Only whole blocks have been written so far.
      EXPECT_EQ(out.data().size(), done / block * block);
    }
    ASSERT_TRUE(writer.flush().ok());
    EXPECT_EQ(out.data(), bytes);
    ASSERT_TRUE(writer.flush().ok());  // nothing waits: nothing more is written
    EXPECT_EQ(out.data(), bytes);
  }
}

TEST(BlockWriter, AFullDiskCutsABlockShortAndEndsTheWriting) {
  const std::vector<uint8_t> bytes = pattern(150);
  MemoryFile out;
  out.set_capacity(100);
  BlockWriter writer(out, 64);
  ASSERT_TRUE(writer.append(std::span(bytes).first(64)).ok());  // the first block fits
  const platform::WriteResult cut = writer.append(std::span(bytes).subspan(64));
  EXPECT_TRUE(cut.short_count);
  // The disk holds what fitted, as when the bytes were written one by one.
  EXPECT_EQ(out.data(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
  const int writes = out.writes();
  EXPECT_TRUE(writer.append(std::span(bytes).first(1)).short_count);
  EXPECT_TRUE(writer.flush().short_count);
  EXPECT_EQ(out.writes(), writes) << "nothing is written after the failure";
}

TEST(BlockWriter, AFailedWriteIsKept) {
  for (bool at_flush : {false, true}) {
    SCOPED_TRACE(at_flush ? "at flush" : "when a block fills");
    MemoryFile out;
    out.fail_writes_from(1, EACCES);
    BlockWriter writer(out, 16);
    const std::vector<uint8_t> bytes = pattern(at_flush ? 10 : 20);
    const platform::WriteResult appended = writer.append(bytes);
    const platform::WriteResult r = at_flush ? writer.flush() : appended;
    EXPECT_FALSE(r.short_count);
    EXPECT_EQ(r.status.error, EACCES);
    const int writes = out.writes();
    EXPECT_EQ(writer.append(bytes).status.error, EACCES);
    EXPECT_EQ(writer.flush().status.error, EACCES);
    EXPECT_EQ(out.writes(), writes);
    EXPECT_TRUE(out.data().empty());
  }
}

}  // namespace
}  // namespace orq::formats
