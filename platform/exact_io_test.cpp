// Tests of read_exactly and write_exactly over a scripted file: partial
// transfers are retried, a full disk is a short count, other failures are
// errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "testing/memory_file.h"

namespace orq::platform {
namespace {

// A file that transfers at most `chunk` bytes per call and, from the
// `fail_at`-th call on, fails with `error` (0: stores nothing instead).
class ScriptedFile : public File {
 public:
  // `fail_at` counts calls from 1, reads and writes together; 0 turns failing off. `data` is what
  // reads deliver and what writes append to.
  ScriptedFile(size_t chunk, int fail_at, int error, std::string data = "")
      : chunk_(chunk), fail_at_(fail_at), error_(error), data_(std::move(data)) {}

  Status read(void* buf, size_t n, size_t* got) override {
    *got = 0;
    // The increment stands first so that every call is counted, failing ones too. Without the test
    // for > 0, a `fail_at_` of 0 would fail every call.
    if (++calls_ >= fail_at_ && fail_at_ > 0) return Status::of(error_);
    // Once `pos_` reaches the end, `take` is 0 with an ok status, which read_exactly takes as end
    // of file.
    size_t take = std::min({n, chunk_, data_.size() - pos_});
    std::memcpy(buf, data_.data() + pos_, take);
    pos_ += take;
    *got = take;
    return Status::success();
  }
  Status write(const void* buf, size_t n, size_t* put) override {
    *put = 0;
    if (++calls_ >= fail_at_ && fail_at_ > 0) return Status::of(error_);
    // A chunk of 0 reports success with nothing stored, the case that write_exactly must end as a
    // short count instead of looping forever.
    size_t take = std::min(n, chunk_);
    data_.append(static_cast<const char*>(buf), take);
    *put = take;
    return Status::success();
  }
  // The remaining overrides succeed without filling their out parameters. Because seek moves
  // nothing, the inherited read_at and write_at would ignore their offset, so this class suits
  // only the unpositioned forms.
  Status seek(int64_t) override { return Status::success(); }
  Status position(int64_t*) override { return Status::success(); }
  Status length(int64_t*) override { return Status::success(); }
  Status truncate(int64_t) override { return Status::success(); }
  Status sync() override { return Status::success(); }
  Status try_lock_exclusive(bool*) override { return Status::success(); }
  Status status(FileStatus*) override { return Status::success(); }
  Status close() override { return Status::success(); }

  const std::string& data() const { return data_; }
  int calls() const { return calls_; }

 private:
  size_t chunk_;
  int fail_at_;
  int error_;
  std::string data_;
  // Moved by read alone; write always appends to the end of `data_`.
  size_t pos_ = 0;
  int calls_ = 0;
};

TEST(WriteExactly, RetriesPartialWritesAndClassifiesFailures) {
  struct Case {
    const char* what;
    size_t chunk;
    int fail_at;
    int error;
    size_t written;
    bool short_count;
    int status;
  };
  const std::string text = "0123456789";
  // In "disk full after 6", calls 1 and 2 store 3 bytes each and call 3 fails with ENOSPC: 6
  // written, a short count, and an ok status. EIO in the same place goes into the status and
  // leaves the short count false.
  const Case cases[] = {
      {"whole at once", 64, 0, 0, 10, false, 0},
      {"three bytes a call", 3, 0, 0, 10, false, 0},
      {"nothing stored", 0, 0, 0, 0, true, 0},
      {"disk full after 6", 3, 3, ENOSPC, 6, true, 0},
      {"quota after 3", 3, 2, EDQUOT, 3, true, 0},
      {"i/o error after 3", 3, 2, EIO, 3, false, EIO},
      {"bad handle", 3, 1, EBADF, 0, false, EBADF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedFile f(c.chunk, c.fail_at, c.error);
    WriteResult w = write_exactly(f, text.data(), text.size());
    EXPECT_EQ(w.written, c.written);
    EXPECT_EQ(w.short_count, c.short_count);
    EXPECT_EQ(w.status.error, c.status);
    EXPECT_EQ(w.ok(), c.written == text.size());
    // The file must hold exactly the prefix that was counted, with no piece repeated or skipped.
    EXPECT_EQ(f.data(), text.substr(0, c.written));
  }
}

TEST(ReadExactly, CollectsPiecesUntilTheEndOrAnError) {
  struct Case {
    const char* what;
    std::string data;
    size_t chunk;
    int fail_at;
    size_t ask;
    size_t got;
    int status;
  };
  // "end of file first" arrives as 2, 2 and 1 bytes, then an empty read ends the loop with an ok
  // status. In "error after two pieces" the third call fails, and the 4 bytes already read stay
  // counted.
  const Case cases[] = {
      {"all in pieces", "0123456789", 4, 0, 10, 10, 0},
      {"end of file first", "01234", 2, 0, 10, 5, 0},
      {"empty file", "", 4, 0, 10, 0, 0},
      {"error after two pieces", "0123456789", 2, 3, 10, 4, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EIO is passed for every row but takes effect only where `fail_at` is not 0.
    ScriptedFile f(c.chunk, c.fail_at, EIO, c.data);
    std::vector<char> buf(c.ask);
    // A starting value that no row expects shows that `got` is set even when nothing is read.
    size_t got = 99;
    Status s = read_exactly(f, buf.data(), c.ask, &got);
    EXPECT_EQ(s.error, c.status);
    EXPECT_EQ(got, c.got);
    EXPECT_EQ(std::string(buf.data(), got), c.data.substr(0, c.got));
  }
}

// The positioned forms carry on piece by piece from where the last piece
// ended, whatever the position of the file.
TEST(ExactlyAt, EachPieceGoesWhereTheLastOneEnded) {
  testing::MemoryFile f(std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  f.set_max_read(3);
  char buf[16];
  size_t got = 0;
  // If a piece brings 3 bytes, the next read must start at 2 + 3 = 5; reusing offset 2 would
  // repeat "234".
  ASSERT_TRUE(read_exactly_at(f, 2, buf, 7, &got).ok());
  EXPECT_EQ(std::string(buf, got), "2345678");
  // Only two bytes lie beyond offset 8, so asking for 16 ends early with an ok status and `got` at
  // 2.
  ASSERT_TRUE(read_exactly_at(f, 8, buf, sizeof buf, &got).ok());
  EXPECT_EQ(std::string(buf, got), "89");

  f.set_capacity(12);
  // From offset 7 up to 12 there is room for 5 of the 8 bytes: "abc" replaces "789", "de" extends
  // the file, and "fgh" is not stored.
  const WriteResult w = write_exactly_at(f, 7, "abcdefgh", 8);
  EXPECT_TRUE(w.short_count);
  EXPECT_EQ(w.written, 5u);
  EXPECT_EQ(std::string(f.data().begin(), f.data().end()), "0123456abcde");
}

}  // namespace
}  // namespace orq::platform
