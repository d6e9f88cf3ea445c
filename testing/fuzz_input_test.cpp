// Tests of FuzzInput: the several-files layout both ways (the worked example
// of the header, cut pieces, missing files), the leading steering byte, and
// the input opened as a file with limited reads and as scratch files.
#include "testing/fuzz_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orq::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks split against inputs written out by hand, then against join_fuzz_files, and follows one
// input through take_byte, file and write_files. The hand-written cases fix the byte layout
// itself, which a round trip alone would not, since both directions could change together.
TEST(FuzzInput, SplitsIntoLengthPrefixedFiles) {
  struct Case {
    const char* what;
    Bytes input;
    std::vector<Bytes> files;
  };
  const Case cases[] = {
      {"worked example", {2, 0, 'a', 'b', 5, 0, 'c'}, {{'a', 'b'}, {'c'}, {}}},
      {"empty input", {}, {{}, {}, {}}},
      {"one byte cannot hold a length", {1}, {{}, {}, {}}},
      {"empty files between", {0, 0, 1, 0, 'x', 0, 0}, {{}, {'x'}, {}}},
      {"bytes beyond the last file are ignored", {1, 0, 'p', 1, 0, 'q', 1, 0, 'r', 1, 0, 's'},
       {{'p'}, {'q'}, {'r'}}},
      {"length high byte counts", {0, 1, 'z'}, {{'z'}, {}, {}}},
  };
  for (const Case& c : cases) {
    // Each case asks for three files, so short inputs must still give three entries.
    const FuzzInput input(c.input.data(), c.input.size());
    EXPECT_EQ(input.split(3), c.files) << c.what;
  }
}

TEST(FuzzInput, JoinedFilesSplitBack) {
  // 300 is 0x012C, stored as 2C 01, so the round trip needs both length bytes; the empty file and
  // the single zero byte must stay distinct.
  const std::vector<Bytes> files = {{'o', 'n', 'e'}, {}, Bytes(300, 0xAB), {0}};
  const std::string joined = join_fuzz_files(files);
  // The explicit length 5 keeps the zero byte inside the literal from ending the string.
  EXPECT_EQ(joined.substr(0, 5), std::string("\x03\x00one", 5));
  const FuzzInput input(reinterpret_cast<const uint8_t*>(joined.data()), joined.size());
  EXPECT_EQ(input.split(files.size()), files);

  // A file too long for its 16-bit length is cut to 65535 bytes.
  const std::vector<Bytes> long_file = {Bytes(70000, 1), {'t'}};
  const std::string cut = join_fuzz_files(long_file);
  const FuzzInput again(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
  const std::vector<Bytes> back = again.split(2);
  EXPECT_EQ(back[0].size(), 0xFFFFu);
  // The second file comes back only if the stored length and the bytes written were cut alike.
  EXPECT_EQ(back[1], Bytes{'t'});
}

TEST(FuzzInput, LeadingByteSizeLimitAndFile) {
  const Bytes data = {9, 'a', 'b', 'c', 'd', 'e'};
  FuzzInput input(data.data(), data.size());
  EXPECT_TRUE(input.fits(6));
  EXPECT_FALSE(input.fits(5));
  EXPECT_EQ(input.take_byte(), 9);
  EXPECT_EQ(input.size(), 5u);
  EXPECT_EQ(input.vector(), (Bytes{'a', 'b', 'c', 'd', 'e'}));

  MemoryFile file = input.file(2);
  uint8_t buf[8] = {};
  size_t got = 0;
  ASSERT_TRUE(file.read(buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 2u) << "reads are limited";
  // Asks for 6 bytes where 3 are left: read_exactly goes on past the 2-byte limit and stops at the
  // end of the file.
  ASSERT_TRUE(platform::read_exactly(file, buf + 2, 6, &got).ok());
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(buf, buf + 5), "abcde");

  FuzzInput empty(nullptr, 0);
  EXPECT_EQ(empty.take_byte(), 0);
  EXPECT_TRUE(empty.empty());
}

TEST(FuzzInput, WritesItsFilesIntoADirectory) {
  ScratchDir dir;
  // The bytes end after the second piece, leaving nothing for the third name.
  const Bytes data = {1, 0, 'k', 2, 0, 'l', 'm'};
  const char* const names[] = {"A.ORQ", "B.KEY", "C.TIX"};
  FuzzInput(data.data(), data.size()).write_files(dir, names);
  EXPECT_EQ(dir.read_file("A.ORQ"), Bytes{'k'});
  EXPECT_EQ(dir.read_file("B.KEY"), (Bytes{'l', 'm'}));
  EXPECT_EQ(dir.read_file("C.TIX"), Bytes{}) << "a file the input does not reach is empty";
}

}  // namespace
}  // namespace orq::testing
