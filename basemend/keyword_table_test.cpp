// The keyword table: numbers from the keyword file, numbering and appending
// new keywords, the window of 16384 bytes, the number limits, and the
// keyword files that loading refuses.
#include "basemend/keyword_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/keyword_fixture.h"
#include "testing/memory_file.h"

namespace orq::basemend {
namespace {

using testing::KeywordFileBuilder;
using testing::MemoryFile;

// Pairs a keyword with the number its position in a built file gives it, so that the table's
// answer can be compared with it after loading.
struct Expected {
  std::string keyword;
  uint32_t number;
};

// Adds the keywords to the builder, noting the number each gets there.
std::vector<Expected> add_keywords(KeywordFileBuilder& builder,
                                   const std::vector<std::string>& keywords) {
  std::vector<Expected> expected;
  for (const std::string& keyword : keywords) {
    // The number is read before add, because adding the keyword moves the builder's next number
    // past the new record.
    expected.push_back({keyword, builder.next_number()});
    builder.add(keyword);
  }
  return expected;
}

// Looks a keyword up the way a text does. This is not a pure query: a keyword the table lacks is
// numbered and joins the pending ones, so the order of these calls decides which numbers new
// keywords get.
uint16_t number_of(KeywordTable& table, const std::string& keyword) {
  uint16_t number = 0;
  EXPECT_FALSE(keyword_number(table, keyword, std::nullopt, &number));
  return number;
}

// A keyword that loading missed would be numbered from the end here, so it shows up as a wrong
// number and not as an error. The message is cut to 20 characters because some test keywords are
// thousands of bytes long.
void expect_numbers(KeywordTable& table, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    EXPECT_EQ(number_of(table, e.keyword), e.number) << e.keyword.substr(0, 20);
  }
}

// Counting from 1000 keeps four digits for up to 9000 names. With a one-letter prefix each name
// has 5 bytes, so its record with terminator and padding takes 8.
std::vector<std::string> numbered_names(const std::string& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(1000 + i));
  return names;
}

TEST(KeywordTable, KnownKeywordsKeepTheirNumbersAndTheFileStays) {
  KeywordFileBuilder builder;
  // Records begin at byte 24, which is number 6. "Alpha" fills two units, so "Be" gets 8,
  // "Gamma12" 9, "abc" 11, "Abc" 12 and "X" 13.
  const std::vector<Expected> expected =
      add_keywords(builder, {"Alpha", "Be", "Gamma12", "abc", "Abc", "X"});
  MemoryFile file(builder.bytes());
  KeywordTable table = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(table));
  expect_numbers(table, expected);
  ASSERT_FALSE(finish_keyword_table(table));
  EXPECT_EQ(file.data(), builder.bytes());
  // Equal contents alone would not reveal the same bytes being written again, so the writes are
  // counted too.
  EXPECT_EQ(file.writes(), 0);
}

TEST(KeywordTable, NewKeywordsAreNumberedFromTheEndAndAppended) {
  // A keyword file of exactly 1000 bytes: 122 keywords of 8 bytes behind 24.
  KeywordFileBuilder builder;
  add_keywords(builder, numbered_names("k", 122));
  ASSERT_EQ(builder.bytes().size(), 1000u);
  MemoryFile file(builder.bytes());
  KeywordTable table = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(table));
  // The first free number is 1000 / 4 = 250. "Delta" takes 8 bytes and moves it to 252, "Eps"
  // takes 4 and moves it to 253. The repeated "Delta" must find its number without using up
  // another.
  EXPECT_EQ(number_of(table, "Delta"), 250);
  EXPECT_EQ(number_of(table, "Eps"), 252);
  EXPECT_EQ(number_of(table, "Delta"), 250);
  EXPECT_EQ(number_of(table, "delta"), 253) << "case counts";
  ASSERT_FALSE(finish_keyword_table(table));
  std::vector<uint8_t> expected = builder.bytes();
  for (const char* tail : {"Delta\0\0\0", "Eps\0", "delta\0\0\0"}) {
    // The fourth byte is zero only in "Eps", so that record adds 4 bytes and the two others 8. The
    // pointer range also copies the padding, which a C string would end at.
    expected.insert(expected.end(), tail, tail + (tail[3] == '\0' ? 4 : 8));
  }
  EXPECT_EQ(file.data(), expected);
}

TEST(KeywordTable, AKeywordCutByTheWindowIsReadAgainWithTheNextWindow) {
  // 12 + 2047 x 8 bytes: the last keyword straddles the end of the first
  // 16384-byte window; keywords of every length run through a second one.
  KeywordFileBuilder builder;
  // Ten letters and a terminator pad to 12 bytes. Counted from the first record, the last of the
  // 2047 begins at 12 + 2046 x 8 = 16380 and ends at 16388, four bytes past the window.
  std::vector<Expected> expected = add_keywords(builder, {"abcdefghij"});
  for (const Expected& e : add_keywords(builder, numbered_names("w", 2047))) expected.push_back(e);
  // The closing "z" makes each keyword one byte longer than the listed length. The last one thus
  // has MAX_KEYWORD_LENGTH = 16383 bytes and fills a window exactly with its terminator.
  for (size_t length : {size_t{1}, size_t{3}, size_t{4}, size_t{900}, MAX_KEYWORD_LENGTH - 1}) {
    for (const Expected& e : add_keywords(builder, {std::string(length, 'q') + "z"})) {
      expected.push_back(e);
    }
  }
  MemoryFile file(builder.bytes());
  // At 1000 bytes a read, a full window needs at least 17 reads, so one short read must not be
  // taken for the end of the file.
  file.set_max_read(1000);  // reads come in pieces
  KeywordTable table = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(table));
  expect_numbers(table, expected);
}

TEST(KeywordTable, RefusesKeywordFilesThatCannotBeNumbered) {
  struct Case {
    const char* what;
    std::string raw;  // behind the keyword "First"
  };
  const std::string four_zeros(4, '\0');
  // Explicit lengths keep the zero bytes inside the strings. "Second" is padded to 8 bytes, so the
  // repeated "First" begins on a proper unit and only the repetition is wrong. The overlong
  // keyword does have its terminator, so its length alone must cause the refusal.
  const Case cases[] = {
      {"a keyword twice", std::string("Second\0\0First\0\0\0", 16)},
      {"two empty keywords", four_zeros + four_zeros},
      {"a file that ends inside a keyword", "Unended"},
      {"a keyword longer than the window", std::string(KEYWORD_WINDOW + 10, 'k') + four_zeros},
      {"records reaching beyond their numbering", std::string("\0ABCDEF\0", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeywordFileBuilder builder;
    builder.add("First").add_raw(c.raw);
    MemoryFile file(builder.bytes());
    KeywordTable table = make_keyword_table(file);
    const MaybeError error = load_keyword_table(table);
    // Has to stop the test on failure, because the next line reads through the error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_TEXTBASE_ERROR});
  }
}

TEST(KeywordTable, OneEmptyKeywordAndACutPaddingAreAccepted) {
  struct Case {
    const char* what;
    std::string raw;
    uint32_t next;  // the number a new keyword gets
  };
  // "First" takes units 6 and 7 and the second record unit 8, so a new keyword gets 9. In the cut
  // case the file ends at byte 35, and one zero byte has to be added before "New" can begin at
  // byte 36.
  const Case cases[] = {
      {"an empty keyword", std::string(4, '\0'), 6 + 2 + 1},
      {"the last padding cut by the file's end", std::string("Ab\0", 3), 6 + 2 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeywordFileBuilder builder;
    builder.add("First").add_raw(c.raw);
    MemoryFile file(builder.bytes());
    KeywordTable table = make_keyword_table(file);
    ASSERT_FALSE(load_keyword_table(table));
    EXPECT_EQ(number_of(table, "New"), c.next);
    ASSERT_FALSE(finish_keyword_table(table));
    // The new keyword lands where its number says, behind zero padding.
    ASSERT_EQ(file.data().size(), c.next * 4 + 4);
    EXPECT_EQ(std::string(file.data().end() - 4, file.data().end()), std::string("New\0", 4));
  }
}

TEST(KeywordTable, NumbersStopAt32767) {
  // Seven keywords of 4096 units and one of 4087 put the next number at 32765.
  KeywordFileBuilder builder;
  // Each record is 16380 letters and a terminator, padded to 16384 bytes or 4096 units: 6 + 7 x
  // 4096 + 4087 = 32765. Every keyword uses its own letter, since a repeated one would be refused.
  for (char c = 'a'; c < 'h'; ++c) builder.add(std::string(16380, c));
  builder.add(std::string(16344, 'h'));
  ASSERT_EQ(builder.next_number(), 32765u);
  MemoryFile file(builder.bytes());
  KeywordTable table = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(table));
  EXPECT_EQ(number_of(table, "ab"), 32765);
  EXPECT_EQ(number_of(table, "cd"), 32766);
  // "xy" would need 32767, which is the limit itself and no longer given. Keywords numbered
  // earlier must still be found afterwards, and "xy" must not reach the file.
  EXPECT_EQ(number_of(table, "xy"), 0);
  EXPECT_EQ(number_of(table, "xy"), 0) << "stays without a number";
  EXPECT_EQ(number_of(table, "ab"), 32765);
  ASSERT_FALSE(finish_keyword_table(table));
  std::vector<uint8_t> expected = builder.bytes();
  for (const char* tail : {"ab\0\0", "cd\0\0"}) expected.insert(expected.end(), tail, tail + 4);
  EXPECT_EQ(file.data(), expected);
}

// Keyword numbers are 16-bit: a keyword may begin at unit 65535, and a file
// with one beyond it is refused.
TEST(KeywordTable, KeywordNumbersEndAt65535) {
  KeywordFileBuilder builder;
  for (char c = 'a'; builder.next_number() < 65535; ++c) {
    // Fifteen records of 4096 units lead from 6 to 61446, and the sixteenth is shortened to the
    // 4089 units left. A length of 4 x units - 1 leaves room for just the terminator, so no
    // padding is needed.
    const uint32_t units = std::min<uint32_t>(4096, 65535 - builder.next_number());
    builder.add(std::string(4 * units - 1, c));
  }
  builder.add("Z");
  {
    MemoryFile file(builder.bytes());
    KeywordTable table = make_keyword_table(file);
    ASSERT_FALSE(load_keyword_table(table));
    // KEYWORD_NUMBER_LIMIT binds new keywords only: one already in the file keeps a number above
    // 32767.
    EXPECT_EQ(number_of(table, "Z"), 65535);
  }
  builder.add("Over");
  MemoryFile file(builder.bytes());
  KeywordTable table = make_keyword_table(file);
  const MaybeError error = load_keyword_table(table);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_TEXTBASE_ERROR});
}

TEST(KeywordTable, WritesPendingKeywordsWhenA513thWaits) {
  KeywordFileBuilder builder;
  builder.add("Known");
  MemoryFile file(builder.bytes());
  KeywordTable table = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(table));
  const std::vector<std::string> names = numbered_names("n", 513);
  // Fills the waiting list to its limit, which must not yet cause a write.
  for (size_t i = 0; i < MAX_PENDING_KEYWORDS; ++i) number_of(table, names[i]);
  EXPECT_EQ(file.data().size(), builder.bytes().size());
  // The 513th keyword finds the list full, so the 512 before it are written, 8 bytes each. It
  // waits itself until finish_keyword_table.
  number_of(table, names[512]);
  EXPECT_EQ(file.data().size(), builder.bytes().size() + 512 * 8);
  ASSERT_FALSE(finish_keyword_table(table));
  KeywordFileBuilder written;
  written.add("Known");
  add_keywords(written, names);
  EXPECT_EQ(file.data(), written.bytes());
}

TEST(KeywordTable, LongKeywordsAreWrittenWholeAndReadBack) {
  KeywordFileBuilder builder;
  builder.add("Known");
  MemoryFile file(builder.bytes());
  KeywordTable table = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(table));
  // Longer than the 4096-byte write buffer, and one too long for any window.
  const std::vector<std::string> names = {"short", std::string(5000, 'L'), "after",
                                          std::string(MAX_KEYWORD_LENGTH, 'M')};
  for (const std::string& name : names) EXPECT_NE(number_of(table, name), 0);
  // One byte more could not be loaded again, so the keyword gets 0. It must use up no number and
  // leave no bytes, which the comparison with the built file confirms.
  EXPECT_EQ(number_of(table, std::string(MAX_KEYWORD_LENGTH + 1, 'N')), 0);
  ASSERT_FALSE(finish_keyword_table(table));

  KeywordFileBuilder written;
  written.add("Known");
  const std::vector<Expected> expected = add_keywords(written, names);
  EXPECT_EQ(file.data(), written.bytes());
  KeywordTable reloaded = make_keyword_table(file);
  ASSERT_FALSE(load_keyword_table(reloaded));
  expect_numbers(reloaded, expected);
}

TEST(KeywordTable, ShortWritesAreTheDiskFullError) {
  // 600 new keywords: one write of 512 pending (in buffers below 4096 bytes)
  // while numbering, the rest when finishing.
  const std::vector<std::string> names = numbered_names("s", 600);
  // A run without failures first counts the writes, so that the loop below can let each of them be
  // the first to fail.
  int writes = 0;
  {
    MemoryFile file(KeywordFileBuilder().add("Known").bytes());
    KeywordTable table = make_keyword_table(file);
    ASSERT_FALSE(load_keyword_table(table));
    for (const std::string& name : names) number_of(table, name);
    ASSERT_FALSE(finish_keyword_table(table));
    writes = file.writes();
  }
  ASSERT_GT(writes, 2);
  for (int nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE(nth);
    MemoryFile file(KeywordFileBuilder().add("Known").bytes());
    file.fail_writes_from(nth, 28);
    KeywordTable table = make_keyword_table(file);
    ASSERT_FALSE(load_keyword_table(table));
    MaybeError error;
    // Numbering stops at the first error, as a caller would. A failure in the first 512 keywords'
    // write appears here, one in the remaining 88 only on finishing.
    for (const std::string& name : names) {
      uint16_t number = 0;
      error = keyword_number(table, name, std::nullopt, &number);
      if (error) break;
    }
    if (!error) error = finish_keyword_table(table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_DISK_FULL});
  }
}

}  // namespace
}  // namespace orq::basemend
