// The buffered file against plain writes to a file in memory: every read,
// the length and, after a flush, the file's bytes are those of the same
// writes made at once; held ranges close together go out as one write;
// a failed flush is reported and leaves nothing held.
#include "basemend/buffered_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <random>
#include <vector>

#include "testing/memory_file.h"

namespace orq::basemend {
namespace {

std::vector<uint8_t> bytes_of(std::mt19937& random, size_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

struct Wrapped {
  testing::MemoryFile* base;  // owned by the wrapper
  std::unique_ptr<BufferedFile> file;

  Wrapped(std::vector<uint8_t> initial, size_t read_block, size_t max_read = 0) {
    auto memory = std::make_unique<testing::MemoryFile>(std::move(initial));
    memory->set_max_read(max_read);
    base = memory.get();
    const auto length = static_cast<int64_t>(base->data().size());
    file = std::make_unique<BufferedFile>(std::move(memory), length, read_block);
  }
};

TEST(BufferedFile, ReadsAndTheFlushedFileAreThoseOfPlainWrites) {
  struct Case {
    const char* name;
    size_t size;  // of the file at first; a large one writes some changes at once
    size_t read_block;
    size_t max_read;
    size_t largest_write;  // large ones make the held bytes pass the limit
  };
  const Case cases[] = {
      {"small blocks", 5000, 64, 0, 300},
      {"reads in pieces", 5000, 4096, 7, 300},
      {"writes past the held limit", 5000, READ_BLOCK_SIZE, 0, 70000},
      {"a large file", BufferedFile::SMALL_FILE + 1000, 4096, 0, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(99);
    std::vector<uint8_t> model = bytes_of(random, c.size);
    Wrapped w(model, c.read_block, c.max_read);
    // Reads the bytes at offset through the buffered file and compares
    // them with the model.
    auto check_read = [&](int64_t offset, size_t n, int step) {
      std::vector<uint8_t> got(n, 0xAA);
      size_t count = 0;
      ASSERT_TRUE(platform::read_exactly_at(*w.file, offset, got.data(), n, &count).ok());
      const auto size = static_cast<int64_t>(model.size());
      const size_t expected =
          offset >= size ? 0 : std::min<size_t>(n, model.size() - static_cast<size_t>(offset));
      ASSERT_EQ(count, expected) << "step " << step;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(count),
                             model.begin() + offset))
          << "step " << step;
    };
    for (int step = 0; step < 3000; ++step) {
      const auto size = static_cast<int64_t>(model.size());
      const int64_t offset = static_cast<int64_t>(random() % (model.size() + 200));
      // Half the writes are read around before and after, so that the
      // reader's block holds what they change.
      const bool around = random() % 2 == 0;
      const int64_t around_at = std::max<int64_t>(0, offset - 16);
      if (around) check_read(around_at, 64, step);
      if (random() % 3 != 0) {
        const size_t n = 1 + random() % (random() % 20 == 0 ? c.largest_write : 40);
        const std::vector<uint8_t> data = bytes_of(random, n);
        size_t put = 0;
        ASSERT_TRUE(w.file->write_at(offset, data.data(), n, &put).ok());
        ASSERT_EQ(put, n);
        if (offset + static_cast<int64_t>(n) > size)
          model.resize(static_cast<size_t>(offset) + n, 0);
        std::copy(data.begin(), data.end(), model.begin() + offset);
        if (around) check_read(around_at, 64, step);
      } else {
        check_read(offset, 1 + random() % 600, step);
      }
      int64_t length = 0;
      ASSERT_TRUE(w.file->length(&length).ok());
      ASSERT_EQ(length, static_cast<int64_t>(model.size()));
      if (step % 1000 == 999) {
        ASSERT_TRUE(w.file->flush().ok());
      }
    }
    ASSERT_TRUE(w.file->sync().ok());
    EXPECT_EQ(w.file->held_bytes(), 0u);
    EXPECT_EQ(w.base->data(), model);
  }
}

// Index entries of every third text, say: held ranges with small gaps
// between them go out as one write, with the file's bytes in the gaps; a
// range further away is a write of its own.
TEST(BufferedFile, RangesCloseTogetherGoOutAsOneWrite) {
  std::mt19937 random(5);
  std::vector<uint8_t> model = bytes_of(random, 40000);
  Wrapped w(model, READ_BLOCK_SIZE);
  for (int64_t offset = 18; offset < 3000; offset += 48) {
    const std::vector<uint8_t> entry = bytes_of(random, 16);
    size_t put = 0;
    ASSERT_TRUE(w.file->write_at(offset, entry.data(), entry.size(), &put).ok());
    std::copy(entry.begin(), entry.end(), model.begin() + offset);
  }
  const std::vector<uint8_t> far = bytes_of(random, 4);
  size_t put = 0;
  ASSERT_TRUE(w.file->write_at(30000, far.data(), far.size(), &put).ok());
  std::copy(far.begin(), far.end(), model.begin() + 30000);
  EXPECT_EQ(w.base->writes(), 0);
  ASSERT_TRUE(w.file->flush().ok());
  EXPECT_EQ(w.base->writes(), 2);
  EXPECT_EQ(w.base->data(), model);
}

// A write far behind the end (an extent a damaged index points to) is not
// held with the zeros before it: it goes out at once and the file system
// keeps the hole.
TEST(BufferedFile, AWriteBehindTheEndGoesOutAtOnce) {
  std::mt19937 random(3);
  std::vector<uint8_t> model = bytes_of(random, 3000);
  Wrapped w(model, 4096);
  const std::vector<uint8_t> near = bytes_of(random, 10);
  size_t put = 0;
  ASSERT_TRUE(w.file->write_at(2995, near.data(), near.size(), &put).ok());
  EXPECT_EQ(w.file->held_bytes(), near.size());
  const int64_t far = 8 * 1024 * 1024;
  const std::vector<uint8_t> tail = bytes_of(random, 6);
  ASSERT_TRUE(w.file->write_at(far, tail.data(), tail.size(), &put).ok());
  EXPECT_EQ(w.file->held_bytes(), 0u);
  model.resize(static_cast<size_t>(far) + tail.size(), 0);
  std::copy(near.begin(), near.end(), model.begin() + 2995);
  std::copy(tail.begin(), tail.end(), model.begin() + far);
  EXPECT_EQ(w.base->data(), model);
  std::vector<uint8_t> got(20);
  size_t count = 0;
  ASSERT_TRUE(platform::read_exactly_at(*w.file, far - 14, got.data(), got.size(), &count).ok());
  EXPECT_EQ(count, got.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), model.begin() + (far - 14)));
}

TEST(BufferedFile, AFailedFlushIsReportedAndLeavesNothingHeld) {
  std::vector<uint8_t> initial(100, 7);
  Wrapped w(initial, 4096);
  w.base->set_capacity(150);  // room for 50 more bytes
  const std::vector<uint8_t> tail(80, 9);
  size_t put = 0;
  ASSERT_TRUE(w.file->write_at(100, tail.data(), tail.size(), &put).ok());
  EXPECT_EQ(w.base->data().size(), 100u);
  const platform::WriteResult flushed = w.file->flush();
  EXPECT_TRUE(flushed.short_count);
  EXPECT_EQ(w.file->held_bytes(), 0u);
  // What did reach the file is read back from it.
  std::vector<uint8_t> got(10);
  size_t count = 0;
  ASSERT_TRUE(platform::read_exactly_at(*w.file, 140, got.data(), got.size(), &count).ok());
  EXPECT_EQ(got, std::vector<uint8_t>(10, 9));
  // A sync that must write first reports the full disk as one.
  ASSERT_TRUE(w.file->write_at(0, tail.data(), 1, &put).ok());
  w.base->fail_writes_from(1, ENOSPC);
  EXPECT_EQ(w.file->sync().error, ENOSPC);
}

}  // namespace
}  // namespace orq::basemend
