// Loading and collecting a keyword file: header checks, chunked reading,
// 0x01 shown as 0xFA, which records are listed, where the records end, and
// the allocation failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "termlist/keyword_collect.h"
#include "termlist/keyword_load.h"
#include "testing/keyword_fixture.h"
#include "testing/memory_file.h"

namespace orq::termlist {
namespace {

using testing::KeywordFileBuilder;
using testing::MemoryFile;

// Each test builds the bytes of a keyword file and runs them through load, which calls
// read_keyword_file and then collect_keywords. The outcome is held in a Loaded: the failure, the
// buffer and index, and copies of the listed keywords and numbers for the expectations. The first
// record lies at byte 24, number 6, and the expected sizes and numbers build on that. GrowingFile
// and FailingAllocator change what a file or an allocator answers, for paths that plain bytes do
// not reach.
struct Loaded {
  std::optional<Failure> failure;
  KeywordBuffer buffer;
  KeywordIndex index;
  std::vector<std::string> listed;  // collected keywords in file order
  std::vector<uint16_t> numbers;
};

// The order is fixed: collecting needs the buffer and index that reading fills and allocates. A
// failed read returns at once with both lists empty; a failed collect leaves count at 0, so the
// loop adds nothing.
Loaded load(MemoryFile& file, BlockAllocator& allocator = default_allocator()) {
  Loaded r;
  r.failure = read_keyword_file(file, allocator, &r.buffer, &r.index);
  if (r.failure) return r;
  r.failure = collect_keywords(r.buffer, &r.index);
  for (uint16_t n : r.index.entries()) {
    r.numbers.push_back(n);
    // Copying up to the zero stays inside the buffer, because its size exceeds the file length by
    // at least one zero-filled byte.
    r.listed.emplace_back(reinterpret_cast<const char*>(r.buffer.keyword(n)));
  }
  return r;
}

Loaded load(const std::vector<uint8_t>& bytes) {
  MemoryFile file(bytes);
  return load(file);
}

std::vector<uint8_t> with_bytes(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> put) {
  for (size_t i = 0; i < put.size(); ++i) bytes[at + i] = put[i];
  return bytes;
}

struct FileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::optional<Failure> failure;
  std::vector<std::string> listed;
};

TEST(KeywordFileRead, HeaderSizesAndRecords) {
  const std::vector<uint8_t> good = KeywordFileBuilder().add("ABC").add("de").bytes();
  // The header's 24 bytes and the unit "ABC" plus zero make 28; without the last byte the file is
  // below MIN_KEYWORD_FILE and fails before its magic is looked at.
  std::vector<uint8_t> b27 = KeywordFileBuilder().add("ABC").bytes();
  b27.pop_back();
  // In the case with text after the zero, the first unit ends in 'c', not zero, so the record goes
  // on through the unit starting with 'd'. That 'd' starts no record, and "e" follows at number 8.
  const FileCase cases[] = {
      {"27 bytes", b27, Failure::no_keywords, {}},
      {"header only", KeywordFileBuilder().bytes(), Failure::no_keywords, {}},
      {"28 bytes, one character", KeywordFileBuilder().add("A").bytes(), std::nullopt, {"A"}},
      {"28 bytes, two characters", KeywordFileBuilder().add("AB").bytes(), std::nullopt, {"AB"}},
      {"28 bytes, three characters",
       KeywordFileBuilder().add("ABC").bytes(),
       std::nullopt,
       {"ABC"}},
      {"magic case counts", with_bytes(good, 2, {'q'}), Failure::not_orq_file, {}},
      {"magic missing", with_bytes(good, 0, {'X'}), Failure::not_orq_file, {}},
      {"byte 4 is 2", with_bytes(good, 3, {1, 2}), Failure::wrong_version, {}},
      {"byte 3 is 2", with_bytes(good, 3, {2, 1}), Failure::wrong_version, {}},
      {"text file version", with_bytes(good, 3, {0, 2}), Failure::wrong_version, {}},
      {"name, spare and gap are not examined",
       KeywordFileBuilder().name("\x01\xFF").spare(9).gap({1, 2, 3, 4, 5, 6}).add("x").bytes(),
       std::nullopt,
       {"x"}},
      {"0x01 shown as 0xFA, also as first byte",
       KeywordFileBuilder()
           .add("a\x01"
                "b")
           .add("\x01"
                "z")
           .bytes(),
       std::nullopt,
       {"a\xFA"
        "b",
        "\xFA"
        "z"}},
      {"a record runs to the unit whose fourth byte is zero",
       KeywordFileBuilder()
           .add_raw("ABCDEFG")
           .add_raw(std::vector<uint8_t>{0, 'h', 0, 0, 0})
           .bytes(),
       std::nullopt,
       {"ABCDEFG", "h"}},
      {"text after the zero inside a record is not a keyword",
       KeywordFileBuilder()
           .add_raw(std::vector<uint8_t>{'a', 0, 'b', 'c', 'd', 0, 0, 0})
           .add("e")
           .bytes(),
       std::nullopt,
       {"a", "e"}},
      {"a unit with a zero first byte ends the records",
       KeywordFileBuilder()
           .add("one")
           .add_raw(std::vector<uint8_t>{0, 'x', 'y', 0})
           .add("two")
           .bytes(),
       std::nullopt,
       {"one"}},
      {"a record cut by the end of the file ends at the zero fill",
       KeywordFileBuilder().add("ab").add_raw("ABCDE").bytes(),
       std::nullopt,
       {"ab", "ABCDE"}},
      {"a last unit without a zero fourth byte",
       KeywordFileBuilder().add_raw("WXYZ").bytes(),
       std::nullopt,
       {"WXYZ"}},
      {"twice stored, twice listed",
       KeywordFileBuilder().add("dup").add("x").add("dup").bytes(),
       std::nullopt,
       {"dup", "x", "dup"}},
  };
  for (const FileCase& c : cases) {
    const Loaded r = load(c.bytes);
    EXPECT_EQ(r.failure, c.failure) << c.name;
    EXPECT_EQ(r.listed, c.listed) << c.name;
  }
}

TEST(KeywordFileRead, ListedAndSkippedFirstBytes) {
  const std::string listed = "AZaz09\x80\xFA\xFF";
  // Length 13 takes in the literal's closing zero, so a zero first byte is tried too. It has to
  // stand last, since such a unit ends the records and would hide the words after it.
  const std::string skipped = std::string("!# _[~`@/\x7F\x02\x1F", 13);
  std::vector<std::string> words;
  std::vector<std::string> expected;
  for (char c : listed + skipped) {
    words.push_back(std::string(1, c) + "k");
    if (listed.find(c) != std::string::npos) expected.push_back(words.back());
  }
  EXPECT_EQ(load(KeywordFileBuilder().add_all(words).bytes()).listed, expected);
  for (char c : skipped) EXPECT_FALSE(is_listed(static_cast<uint8_t>(c))) << int(c);

  // Three records make 36 bytes, enough for the length check, so this failure comes from
  // collect_keywords.
  const Loaded none = load(KeywordFileBuilder().add("!x").add(" y").add("#z").bytes());
  EXPECT_EQ(none.failure, Failure::no_keywords);
}

TEST(KeywordFileRead, NumbersAreOffsetsOverFour) {
  // "abc" and its zero fill unit 6; "abcd" needs units 7 and 8 because its zero no longer fits;
  // the skipped "!" still takes unit 9, which puts "e" at 10.
  const Loaded r = load(KeywordFileBuilder().add("abc").add("abcd").add("!").add("e").bytes());
  EXPECT_EQ(r.numbers, (std::vector<uint16_t>{6, 7, 10}));
}

TEST(KeywordFileRead, ReadsInChunksOf32768Bytes) {
  KeywordFileBuilder builder;
  std::vector<std::string> words;
  while (builder.next_number() * 4 < 40000) {
    words.push_back(std::string(1, 'w').append(std::to_string(words.size())));
    builder.add(words.back());
  }
  MemoryFile file(builder.bytes());
  const Loaded r = load(file);
  ASSERT_EQ(r.failure, std::nullopt);
  EXPECT_EQ(r.listed, words);
  // Reading ends once the length taken at the start is reached, so no third read looks for the end
  // of the file.
  EXPECT_EQ(file.reads(), 2);  // one full chunk, then the short rest

  MemoryFile trickle(builder.bytes());
  // Without that completion read_chunks would take the first 1000 bytes for a short chunk and stop
  // there.
  trickle.set_max_read(1000);  // a read that comes back in pieces is completed
  EXPECT_EQ(load(trickle).listed, words);
}

// A file that grows after its length was taken: reports the old length.
class GrowingFile : public MemoryFile {
 public:
  GrowingFile(std::vector<uint8_t> data, int64_t reported)
      : MemoryFile(std::move(data)), reported_(reported) {}
  platform::Status length(int64_t* size) override {
    *size = reported_;
    return {};
  }

 private:
  int64_t reported_;
};

TEST(KeywordFileRead, ReadingStopsAtTheLengthTakenFirst) {
  // The reported 28 bytes cover just the header and "ABC". The buffer gets 28 + 4 = 32 bytes, and
  // its last zero-filled unit ends the records.
  GrowingFile file(KeywordFileBuilder().add("ABC").add_raw(std::string(70000, 'x')).bytes(), 28);
  const Loaded r = load(file);
  EXPECT_EQ(r.buffer.size, 32u);
  EXPECT_EQ(r.buffer.loaded, 28u);
  EXPECT_EQ(r.listed, std::vector<std::string>{"ABC"});
}

TEST(KeywordFileRead, RecordsFromKeywordNumber32768OnAreNotRead) {
  KeywordFileBuilder builder;
  while (builder.next_number() < KEYWORD_NUMBER_LIMIT - 1) builder.add("a");
  builder.add("end");  // number 32767, one unit
  ASSERT_EQ(builder.next_number(), KEYWORD_NUMBER_LIMIT);
  builder.add("beyond");
  const Loaded r = load(builder.bytes());
  ASSERT_EQ(r.failure, std::nullopt);
  // One-unit records at numbers 6 to 32767 give 32762 entries, fewer than the index capacity of
  // 32768, so the number limit ends the walk and not a full index.
  EXPECT_EQ(r.index.count, KEYWORD_NUMBER_LIMIT - 6);
  EXPECT_EQ(r.listed.back(), "end");
  EXPECT_EQ(r.numbers.back(), KEYWORD_NUMBER_LIMIT - 1);
}

// Refuses one kind of block, bytes when the flag is true and numbers when it is false, and leaves
// the other to the base class.
class FailingAllocator : public BlockAllocator {
 public:
  explicit FailingAllocator(bool fail_bytes) : fail_bytes_(fail_bytes) {}
  std::unique_ptr<uint8_t[]> bytes(size_t n) override {
    return fail_bytes_ ? nullptr : BlockAllocator::bytes(n);
  }
  std::unique_ptr<uint16_t[]> numbers(size_t n) override {
    return fail_bytes_ ? BlockAllocator::numbers(n) : nullptr;
  }

 private:
  bool fail_bytes_;
};

TEST(KeywordFileRead, AllocationFailures) {
  const std::vector<uint8_t> bytes = KeywordFileBuilder().add("x").bytes();
  MemoryFile a(bytes);
  FailingAllocator no_buffer(true);
  EXPECT_EQ(load(a, no_buffer).failure, Failure::no_memory_for_buffer);
  MemoryFile b(bytes);
  // The array is requested after the buffer, so this failure shows up only because the buffer was
  // granted.
  FailingAllocator no_array(false);
  EXPECT_EQ(load(b, no_array).failure, Failure::no_memory_for_array);
}

}  // namespace
}  // namespace orq::termlist
