// The capture of old bytes, through the two files that use it: at every
// moment a change reaches the file, the file with the records made durable
// so far undone (last record first, then cut to the length before) is the
// file as it was; each old byte is recorded once; the bytes that reach the
// file are those of the same writes without a journal; a buffered file
// makes the journal durable once per flush.
#include "basemend/undo_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <vector>

#include "basemend/buffered_file.h"
#include "basemend/journaled_file.h"
#include "testing/memory_file.h"

namespace orq::basemend {
namespace {

struct Range {
  uint8_t file;
  uint64_t offset;
  std::vector<uint8_t> old;
};

// The journal in memory: what is held and what has been made durable.
struct MemorySink : UndoSink {
  std::vector<uint64_t> lengths;
  std::vector<Range> pending, durable;
  size_t pending_size = 0;
  int durable_calls = 0;
  int fail_durable_at = 0;  // the n-th make_durable fails (0: none)

  uint8_t add_file(const std::string&, uint64_t length_before) override {
    lengths.push_back(length_before);
    return static_cast<uint8_t>(lengths.size() - 1);
  }
  void add_range(uint8_t file, uint64_t offset, const uint8_t* old, size_t n) override {
    pending.push_back({file, offset, std::vector<uint8_t>(old, old + n)});
    pending_size += n;
  }
  size_t pending_bytes() const override { return pending_size; }
  platform::Status make_durable() override {
    if (++durable_calls == fail_durable_at) return platform::Status::of(EIO);
    durable.insert(durable.end(), pending.begin(), pending.end());
    pending.clear();
    pending_size = 0;
    return platform::Status::success();
  }
  // `bytes` undone with the durable records of file 0.
  std::vector<uint8_t> undo(std::vector<uint8_t> bytes) const {
    for (auto r = durable.rbegin(); r != durable.rend(); ++r) {
      if (bytes.size() < r->offset + r->old.size()) bytes.resize(r->offset + r->old.size(), 0);
      std::copy(r->old.begin(), r->old.end(), bytes.begin() + static_cast<long>(r->offset));
    }
    bytes.resize(lengths.at(0), 0);
    return bytes;
  }
  size_t recorded_bytes() const {
    size_t n = 0;
    for (const Range& r : durable) n += r.old.size();
    return n;
  }
};

// The real file under the capture: before it takes a change it checks
// that the file as the change leaves it can be undone to the original
// with what is durable.
class CheckedFile : public testing::MemoryFile {
 public:
  CheckedFile(std::vector<uint8_t> bytes, const MemorySink& sink)
      : MemoryFile(bytes), original_(std::move(bytes)), sink_(sink) {}
  int changes = 0;

  platform::Status write(const void* buf, size_t n, size_t* put) override {
    int64_t at = 0;
    (void)position(&at);
    check_after([&](std::vector<uint8_t>& b) {
      if (b.size() < static_cast<size_t>(at) + n) b.resize(static_cast<size_t>(at) + n, 0);
      std::copy_n(static_cast<const uint8_t*>(buf), n, b.begin() + at);
    });
    return MemoryFile::write(buf, n, put);
  }
  platform::Status truncate(int64_t size) override {
    check_after([&](std::vector<uint8_t>& b) { b.resize(static_cast<size_t>(size), 0); });
    return MemoryFile::truncate(size);
  }

 private:
  template <typename Change>
  void check_after(Change change) {
    ++changes;
    std::vector<uint8_t> after = data();
    change(after);
    EXPECT_EQ(sink_.undo(after), original_) << "change " << changes << " is not undoable";
  }
  std::vector<uint8_t> original_;
  const MemorySink& sink_;
};

std::vector<uint8_t> random_bytes(std::mt19937& random, size_t n) {
  std::vector<uint8_t> b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(random());
  return b;
}

TEST(UndoCapture, EveryChangeThatReachesTheFileCanBeUndone) {
  struct Case {
    const char* name;
    bool buffered;
    size_t size;
  };
  for (const Case c : {Case{"journaled file", false, 20000},
                       Case{"buffered small file", true, 20000},
                       Case{"buffered large file", true, BufferedFile::SMALL_FILE + 5000}}) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(17);
    const std::vector<uint8_t> original = random_bytes(random, c.size);
    MemorySink sink;
    UndoCapture capture(sink);
    auto real = std::make_unique<CheckedFile>(original, sink);
    CheckedFile* base = real.get();
    // The same writes to a plain file in memory.
    testing::MemoryFile plain(original);
    std::unique_ptr<platform::File> file;
    BufferedFile* buffered = nullptr;
    const uint8_t number = capture.add_file("PROJECTS.ORQ", static_cast<int64_t>(c.size));
    if (c.buffered) {
      auto b = std::make_unique<BufferedFile>(std::move(real), static_cast<int64_t>(c.size));
      b->journal_to(&capture, number);
      buffered = b.get();
      file = std::move(b);
    } else {
      auto j = std::make_unique<JournaledFile>(std::move(real));
      j->journal_to(&capture, number);
      file = std::move(j);
    }
    for (int step = 0; step < 2000; ++step) {
      int64_t length = 0;
      ASSERT_TRUE(plain.length(&length).ok());
      const auto offset = static_cast<int64_t>(random() % static_cast<uint64_t>(length + 100));
      const int kind = static_cast<int>(random() % 10);
      if (kind == 0 && !c.buffered) {
        // A cut (the tempsaved rewrite), sometimes below what was cut before.
        const int64_t size = offset / 2;
        ASSERT_TRUE(file->truncate(size).ok());
        ASSERT_TRUE(plain.truncate(size).ok());
      } else if (kind == 1) {
        // Through the position (the tempsaved rewrite writes so).
        const std::vector<uint8_t> data = random_bytes(random, 1 + random() % 300);
        size_t put = 0;
        ASSERT_TRUE(file->seek(offset).ok());
        ASSERT_TRUE(file->write(data.data(), data.size(), &put).ok());
        ASSERT_TRUE(plain.seek(offset).ok());
        ASSERT_TRUE(plain.write(data.data(), data.size(), &put).ok());
        int64_t at = 0;
        ASSERT_TRUE(file->position(&at).ok());
        ASSERT_EQ(at, offset + static_cast<int64_t>(data.size()));
      } else {
        const size_t n = 1 + random() % (random() % 30 == 0 ? 40000 : 50);
        const std::vector<uint8_t> data = random_bytes(random, n);
        size_t put = 0;
        ASSERT_TRUE(file->write_at(offset, data.data(), n, &put).ok());
        ASSERT_TRUE(platform::write_exactly_at(plain, offset, data.data(), n).ok());
      }
      if (buffered != nullptr && step % 40 == 39) {
        const int calls = sink.durable_calls;
        ASSERT_TRUE(buffered->flush().ok());
        EXPECT_LE(sink.durable_calls, calls + 1) << "one durable journal write per flush";
      }
    }
    ASSERT_TRUE(file->sync().ok());
    EXPECT_EQ(base->data(), plain.data()) << "the journal changes no byte that is written";
    EXPECT_EQ(sink.undo(base->data()), original);
    EXPECT_GT(base->changes, 50);
    // Each old byte is recorded once at most.
    EXPECT_LE(sink.recorded_bytes(), c.size);
  }
}

// A flush records the old bytes of every range, makes them durable once and
// then writes; a change within a large file that touches nothing held is
// held too (it would cost a journal write of its own).
TEST(UndoCapture, ABufferedFileJournalsAFlushAsOneBatch) {
  std::mt19937 random(8);
  const auto size = static_cast<size_t>(BufferedFile::SMALL_FILE * 2);
  const std::vector<uint8_t> original = random_bytes(random, size);
  MemorySink sink;
  UndoCapture capture(sink);
  auto real = std::make_unique<CheckedFile>(original, sink);
  CheckedFile* base = real.get();
  BufferedFile file(std::move(real), static_cast<int64_t>(size));
  file.journal_to(&capture, capture.add_file("PROJECTS.ORQ", static_cast<int64_t>(size)));
  const uint8_t marker = 0x75;
  for (int64_t at = 100; at < static_cast<int64_t>(size); at += 100000) {
    size_t put = 0;
    ASSERT_TRUE(file.write_at(at, &marker, 1, &put).ok());
  }
  const std::vector<uint8_t> appended = random_bytes(random, 5000);
  size_t put = 0;
  ASSERT_TRUE(file.write_at(static_cast<int64_t>(size), appended.data(), appended.size(), &put).ok());
  EXPECT_EQ(base->changes, 0) << "every change is held";
  ASSERT_TRUE(file.flush().ok());
  EXPECT_EQ(sink.durable_calls, 1);
  EXPECT_EQ(sink.recorded_bytes(), (size - 100 + 99999) / 100000) << "the markers' old bytes only";
  EXPECT_GT(base->changes, 1);
}

// A journal that cannot be made durable stops the write: nothing reaches
// the file, and the flush reports it.
TEST(UndoCapture, AJournalThatCannotBeMadeDurableStopsTheWrite) {
  const std::vector<uint8_t> original(3000, 1);
  for (const bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "buffered" : "journaled");
    MemorySink sink;
    sink.fail_durable_at = 1;
    UndoCapture capture(sink);
    auto real = std::make_unique<CheckedFile>(original, sink);
    CheckedFile* base = real.get();
    const std::vector<uint8_t> data(10, 2);
    size_t put = 0;
    std::unique_ptr<platform::File> file;
    if (buffered) {
      auto b = std::make_unique<BufferedFile>(std::move(real), 3000);
      b->journal_to(&capture, capture.add_file("A", 3000));
      ASSERT_TRUE(b->write_at(5, data.data(), data.size(), &put).ok());
      EXPECT_EQ(b->flush().status.error, EIO);
      EXPECT_EQ(b->held_bytes(), 0u);
      file = std::move(b);
    } else {
      auto j = std::make_unique<JournaledFile>(std::move(real));
      j->journal_to(&capture, capture.add_file("A", 3000));
      EXPECT_EQ(j->write_at(5, data.data(), data.size(), &put).error, EIO);
      EXPECT_EQ(base->data(), original);
      // The next attempt finds the journal working.
      EXPECT_TRUE(j->truncate(0).ok());
      file = std::move(j);
    }
    EXPECT_EQ(base->data(), buffered ? original : std::vector<uint8_t>{});
  }
}

}  // namespace
}  // namespace orq::basemend
