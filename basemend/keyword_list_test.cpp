// Keyword lists: finding the keyword field, replacing a text's list with
// known and new keywords, the "!" prefix and the upper-cased first letter,
// texts without a keyword field, empty keywords, the 298 limit and short
// writes.
#include "basemend/keyword_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using testing::TextbaseBuilder;
using testing::TextSpec;

// Runs replace_keyword_list on small textbases held in memory and compares the resulting file
// bytes with expected ones. text describes a text, TextbaseBuilder turns such descriptions into
// files, and Index opens them and keeps the built files unchanged beside the working copy, so that
// a test can measure what a replacement added. Lists and index entries are checked right after
// replace; the keyword and free space files are compared only after finish, which writes what is
// still held in memory. Two tests need no files and check the field search and the lookup form
// alone.
TextSpec text(uint16_t number, std::optional<std::vector<std::string>> keywords) {
  TextSpec spec;
  spec.key1 = 0x2000u + number;
  spec.number = number;
  spec.body = "body";
  spec.keywords = std::move(keywords);
  return spec;
}

// Builds the expected bytes apart from encode_keyword_list: no keywords give 6 bytes, and each
// keyword adds 2.
std::vector<uint8_t> list_bytes(uint16_t number, const std::vector<uint32_t>& keywords) {
  std::vector<uint8_t> bytes;
  formats::put_u16(bytes, number);
  formats::put_u16(bytes, 0xFFFF);
  for (uint32_t keyword : keywords) formats::put_u16(bytes, static_cast<uint16_t>(keyword));
  formats::put_u16(bytes, 0);
  return bytes;
}

// The member order matters: index is built from textbase's files and keeps pointers to them, so
// textbase must be initialized before it and destroyed after it. files holds the state before any
// replacement.
struct Index {
  explicit Index(const testing::TextbaseFiles& built)
      : files(built),
        textbase(testing::memory_textbase(built)),
        index(make_keyword_index(textbase.file("KEY"), textbase.file("TKY"), textbase.file("TPT"),
                                 textbase.file("FKY"))) {}

  // An entry that the index file does not hold reads as all zero, like that of a text without a
  // list.
  KeywordListEntry entry(uint16_t n) {
    std::optional<std::vector<uint8_t>> bytes;
    EXPECT_FALSE(read_entry(index.list_index, n, &bytes));
    return bytes ? decode_keyword_list_entry(*bytes) : KeywordListEntry{};
  }
  std::vector<uint8_t> list_at(const KeywordListEntry& e) const {
    const std::vector<uint8_t>& tky = textbase.bytes("TKY");
    return {tky.begin() + e.offset, tky.begin() + e.offset + e.length};
  }
  uint32_t known(const std::string& keyword) const { return files.keyword_numbers.at(keyword); }
  MaybeError replace(const TextSpec& spec) {
    return replace_keyword_list(index, testing::encode_text_record(spec), spec.number);
  }
  MaybeError finish() {
    if (MaybeError error = finish_keyword_table(index.table)) return error;
    return save_free_list(index.free_space);
  }

  testing::TextbaseFiles files;
  testing::MemoryTextbase textbase;
  KeywordIndex index;
};

TEST(KeywordField, IsFoundBehindAnyFieldsOfTheHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    bool present;
    std::vector<std::string> keywords;
  };
  // Stray 0x1F bytes test the walk: in the first record one sits inside the string field that
  // starts at 0x4F, in the "no field" record one is content of the 0x34 field and one follows the
  // header's end. None of them may be taken for the keyword tag.
  const Case cases[] = {
      {"behind fixed and string fields",
       {0xFE, 0x72, 6, 0,    0x06, 1, 2,   3,   4, 5,    6,   0x4F,
        'x',  0x1F, 0, 0x1F, 'a',  0, '!', 'b', 0, 0xFF, 'z', 0},
       true,
       {"a", "!b"}},
      {"an empty field", {0xFE, 0x72, 6, 0, 0x1F, 0xFF, 'z'}, true, {}},
      {"a last string without its zero",
       {0xFE, 0x72, 6, 0, 0x1F, 'a', 0, 'b', 'c', 0xFF},
       true,
       {"a", "bc"}},
      {"no field", {0xFE, 0x72, 6, 0, 0x34, 1, 0x1F, 0, 0, 0xFF, 0x1F, 'a', 0}, false, {}},
      {"a header cut short", {0xFE, 0x72, 6, 0, 0x1F, 'a', 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KeywordField field = find_keyword_field(c.record);
    EXPECT_EQ(field.present, c.present);
    EXPECT_EQ(std::vector<std::string>(field.keywords.begin(), field.keywords.end()), c.keywords);
  }
}

TEST(KeywordField, LookupFormDropsOneBangAndUpperCasesTheFirstLetter) {
  // Only one leading "!" is dropped, so "!!x" keeps its second, which then stands first and is not
  // a letter to upper-case. The byte 0xE4 is outside a to z and stays.
  const std::pair<const char*, const char*> cases[] = {
      {"term", "Term"}, {"!term", "Term"}, {"Term", "Term"},   {"TERM", "TERM"},
      {"!!x", "!x"},    {"1abc", "1abc"},  {"\xe4x", "\xe4x"}, {"!", ""}};
  for (const auto& [stored, form] : cases) EXPECT_EQ(keyword_lookup_form(stored), form) << stored;
}

TEST(KeywordList, ReplacesTheListWithKnownAndNewKeywords) {
  Index s(TextbaseBuilder("TB")
              .add_text(text(5, std::vector<std::string>{"Other"}))
              .add_text(text(6, std::vector<std::string>{"alpha", "Beta"}))
              .build());
  const KeywordListEntry old = s.entry(6);
  // A keyword's number is its record's file offset divided by 4, so the file's size gives the next
  // free number.
  const uint32_t first_new = static_cast<uint32_t>(s.files.files.at("KEY").size() / 4);
  // Six numbers will need 18 bytes, while the old list of two frees only 10, so the new list must
  // go here.
  const uint32_t tky_end = static_cast<uint32_t>(s.files.files.at("TKY").size());

  ASSERT_FALSE(s.replace(
      text(6, std::vector<std::string>{"alpha", "!term", "Term", "TERM", "beta", "new"})));
  // Term is new (2 units), TERM a different keyword (2 units), New 1 unit.
  const std::vector<uint8_t> expected = list_bytes(
      6, {s.known("Alpha"), first_new, first_new, first_new + 2, s.known("Beta"), first_new + 4});
  const KeywordListEntry now = s.entry(6);
  EXPECT_EQ(now.offset, tky_end) << "too long for the old list's extent";
  EXPECT_EQ(now.length, expected.size());
  EXPECT_EQ(s.list_at(now), expected);
  EXPECT_EQ(s.list_at(old), std::vector<uint8_t>(old.length, 0)) << "old list zeroed";
  EXPECT_EQ(s.list_at(s.entry(5)), list_bytes(5, {s.known("Other")}));

  ASSERT_FALSE(s.finish());
  std::vector<uint8_t> key = s.files.files.at("KEY");
  for (const char* tail : {"Term\0\0\0\0", "TERM\0\0\0\0", "New\0"}) {
    // The fourth character tells the lengths apart: "New" and its zero fill one 4-byte unit, the
    // four-letter words with their zeros fill two.
    key.insert(key.end(), tail, tail + (tail[3] == '\0' ? 4 : 8));
  }
  EXPECT_EQ(s.textbase.bytes("KEY"), key);
  const std::vector<uint8_t>& fky = s.textbase.bytes("FKY");
  ASSERT_EQ(fky.size(), 18u + 8);
  uint32_t offset = 0, length = 0;
  formats::get_u32(fky, 18, &offset);
  formats::get_u32(fky, 22, &length);
  EXPECT_EQ(offset, old.offset);
  EXPECT_EQ(length, old.length);
}

TEST(KeywordList, AShorterListReusesTheFreedExtent) {
  Index s(TextbaseBuilder("TB")
              .add_text(text(6, std::vector<std::string>{"a", "b", "c"}))
              .add_text(text(7, std::vector<std::string>{"d"}))
              .build());
  const KeywordListEntry old = s.entry(6);
  const size_t tky_size = s.textbase.bytes("TKY").size();
  ASSERT_FALSE(s.replace(text(6, std::vector<std::string>{"c"})));
  const KeywordListEntry now = s.entry(6);
  EXPECT_EQ(now.offset, old.offset);
  EXPECT_EQ(s.list_at(now), list_bytes(6, {s.known("C")}));
  EXPECT_EQ(s.textbase.bytes("TKY").size(), tky_size);
  // The rest of the old extent is zero and stays free.
  const std::vector<uint8_t>& tky = s.textbase.bytes("TKY");
  EXPECT_TRUE(std::all_of(tky.begin() + now.offset + now.length,
                          tky.begin() + old.offset + old.length, [](uint8_t b) { return b == 0; }));
  ASSERT_EQ(s.index.free_space.entries.size(), 10u);
  // The old list of three numbers took 12 bytes and the new one takes 8, so the free entry moves
  // up by 8 and keeps 4.
  EXPECT_EQ(s.index.free_space.entries[0].offset, old.offset + now.length);
  EXPECT_EQ(s.index.free_space.entries[0].length, old.length - now.length);
}

TEST(KeywordList, ATextWithoutKeywordFieldLosesItsList) {
  struct Case {
    const char* what;
    std::optional<std::vector<std::string>> before;
    std::optional<std::vector<std::string>> after;
    bool listed;
  };
  const Case cases[] = {
      {"no field: zeroed, freed, entry all zero", std::vector<std::string>{"x", "y"}, std::nullopt,
       false},
      {"no field and no list before", std::nullopt, std::nullopt, false},
      {"an empty field still gives a list", std::vector<std::string>{"x"},
       std::vector<std::string>{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Index s(TextbaseBuilder("TB").add_text(text(6, c.before)).build());
    const KeywordListEntry old = s.entry(6);
    ASSERT_FALSE(s.replace(text(6, c.after)));
    const KeywordListEntry now = s.entry(6);
    if (c.listed) {
      // (6, 0xFFFF, 0) in the freed extent of the old list, the rest zero.
      EXPECT_EQ(now.offset, old.offset);
      EXPECT_EQ(s.list_at(now), list_bytes(6, {}));
      // An empty list still takes 6 bytes; the old one with a single keyword took 8, which leaves
      // 2 zero bytes.
      EXPECT_EQ(s.list_at({old.offset + 6, static_cast<uint16_t>(old.length - 6)}),
                std::vector<uint8_t>(old.length - 6u, 0));
      EXPECT_EQ(s.index.free_space.entries[0].offset, old.offset + 6);
    } else {
      if (old.length != 0) {
        EXPECT_EQ(s.list_at(old), std::vector<uint8_t>(old.length, 0));
        EXPECT_EQ(s.index.free_space.entries[0].offset, old.offset);
      }
      EXPECT_EQ(now.offset, 0u);
      EXPECT_EQ(now.length, 0);
    }
    // Entries for texts 0 to 6, so replacing neither grows nor shrinks the index.
    EXPECT_EQ(s.textbase.bytes("TPT").size(), 18u + 7 * 6);
  }
}

// "" and a lone "!" have an empty lookup form, which would be stored as a
// zero unit and end the keyword records for every reader of the file: they
// are passed over, neither listed nor numbered.
TEST(KeywordList, EmptyKeywordsAreSkipped) {
  Index s(TextbaseBuilder("TB").add_text(text(6, std::vector<std::string>{"x"})).build());
  const uint32_t first_new = static_cast<uint32_t>(s.files.files.at("KEY").size() / 4);
  ASSERT_FALSE(s.replace(text(6, std::vector<std::string>{"!", "", "a"})));
  // "a" is third in the field but gets the first new number, as the skipped keywords used none.
  EXPECT_EQ(s.list_at(s.entry(6)), list_bytes(6, {first_new}));
  ASSERT_FALSE(s.finish());
  std::vector<uint8_t> key = s.files.files.at("KEY");
  key.insert(key.end(), {'A', 0, 0, 0});
  EXPECT_EQ(s.textbase.bytes("KEY"), key);
}

TEST(KeywordList, KeepsTheFirst298KeywordsAndNumbersNoMore) {
  std::vector<std::string> many;
  // kw100 to kw399: five characters and a zero are padded to 8 bytes, so each new keyword advances
  // the numbering by 2.
  for (int i = 0; i < 300; ++i) many.push_back("kw" + std::to_string(100 + i));
  // Kw100 is known beforehand, so only 297 of the first 298 keywords need a new number.
  Index s(TextbaseBuilder("TB").add_keyword("Kw100").add_text(text(6, std::nullopt)).build());
  const uint32_t first_new = static_cast<uint32_t>(s.files.files.at("KEY").size() / 4);
  ASSERT_FALSE(s.replace(text(6, many)));
  std::vector<uint32_t> numbers = {s.known("Kw100")};
  for (uint32_t i = 1; i < MAX_KEYWORDS_PER_TEXT; ++i) numbers.push_back(first_new + 2 * (i - 1));
  EXPECT_EQ(s.list_at(s.entry(6)), list_bytes(6, numbers));
  ASSERT_FALSE(s.finish());
  EXPECT_EQ(s.textbase.bytes("KEY").size(), s.files.files.at("KEY").size() + 297 * 8)
      << "keywords 299 and 300 are not numbered";
}

TEST(KeywordList, ATextBeyondTheIndexExtendsIt) {
  Index s(TextbaseBuilder("TB").add_text(text(6, std::vector<std::string>{"a"})).build());
  ASSERT_FALSE(s.replace(text(12, std::vector<std::string>{"a"})));
  const std::vector<uint8_t>& tpt = s.textbase.bytes("TPT");
  // The index grows to hold texts 0 to 12; the entries between, for texts 7 to 11, must be zero.
  ASSERT_EQ(tpt.size(), 18u + 13 * 6);
  EXPECT_TRUE(std::all_of(tpt.begin() + 18 + 7 * 6, tpt.begin() + 18 + 12 * 6,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(s.list_at(s.entry(12)), list_bytes(12, {s.known("A")}));
}

TEST(KeywordList, EveryShortWriteIsTheDiskFullError) {
  const auto fixture = [] {
    return TextbaseBuilder("TB")
        .add_text(text(6, std::vector<std::string>{"alpha", "beta", "gamma"}))
        .build();
  };
  // beta is known and delta is new, so the keyword file is written too and the count below is not
  // zero.
  const TextSpec replacement = text(6, std::vector<std::string>{"beta", "delta"});
  for (const char* extension : {"KEY", "TKY", "TPT", "FKY"}) {
    // A run without failures counts the writes to this file, so the loop can make every one of
    // them the first to fail.
    Index clean(fixture());
    ASSERT_FALSE(clean.replace(replacement));
    ASSERT_FALSE(clean.finish());
    const int writes = clean.textbase.file(extension).writes();
    ASSERT_GT(writes, 0) << extension;
    for (int nth = 1; nth <= writes; ++nth) {
      SCOPED_TRACE(::testing::Message() << extension << " write " << nth);
      Index s(fixture());
      s.textbase.file(extension).fail_writes_from(nth, 28);
      MaybeError error = s.replace(replacement);
      // Pending keywords and the free list may be written only in finish, so a failure can show
      // there; an error from replace is kept.
      if (!error) error = s.finish();
      ASSERT_TRUE(error);
      EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_DISK_FULL});
    }
  }
}

}  // namespace
}  // namespace orq::basemend
