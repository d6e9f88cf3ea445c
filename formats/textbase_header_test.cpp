// Tests of the textbase file header: layout, name comparison and the
// ordered header checks against a reference header.
#include "formats/textbase_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/textbase_header_fixture.h"

namespace orq::formats {
namespace {

using orq::testing::make_textbase_header;

// Takes the vector by value, so changing one byte leaves the caller's header intact for the other
// cases. The index is not checked: `at` must be below the size.
std::vector<uint8_t> with_byte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// Pins the byte layout against a literal list, then decodes the same bytes, so a mistake made the
// same way in encoder and decoder still shows up.
TEST(TextbaseHeader, WorkedExampleLayout) {
  TextbaseHeader header;
  header.version = TEXT_FORMAT_VERSION;
  header.name = textbase_name_field("PROJECTS");
  header.spare = 0x5A;
  header.generation = 0x01020304;
  const HeaderBytes bytes = encode_textbase_header(header);
  // 3 magic bytes, 2 version bytes, 8 name bytes, 1 spare byte and 4 generation bytes make 18.
  // Numbers are stored low byte first: version 0x0200 gives 00 02 at offsets 3 and 4, and
  // generation 0x01020304 gives 04 03 02 01 at offsets 14 to 17.
  const std::vector<uint8_t> expected = {'O', 'R', 'Q', 0x00, 0x02, 'P', 'R', 'O', 'J',
                                         'E', 'C', 'T', 'S', 0x5A, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

  TextbaseHeader back;
  // An assertion, because the comparisons below mean nothing when decoding has failed.
  ASSERT_TRUE(decode_textbase_header(bytes, &back));
  EXPECT_EQ(back.version, header.version);
  EXPECT_EQ(back.name, header.name);
  EXPECT_EQ(back.spare, header.spare);
  EXPECT_EQ(back.generation, header.generation);
  EXPECT_EQ(textbase_name_text(back.name), "PROJECTS");
}

TEST(TextbaseHeader, DecodeRefusesShortOrUnmarkedBytes) {
  const std::vector<uint8_t> good = make_textbase_header("TB", INDEX_FORMAT_VERSION, 7);
  TextbaseHeader out;
  EXPECT_TRUE(decode_textbase_header(good, &out));
  // 17 bytes is one short of a full header, so the last generation byte is missing.
  EXPECT_FALSE(decode_textbase_header(std::span(good).first(17), &out));
  std::vector<uint8_t> lower = good;
  lower[0] = 'o';
  EXPECT_FALSE(decode_textbase_header(lower, &out));
  // The magic test needs its three bytes and no more: two bytes fail, and three pass although the
  // rest of the header is absent.
  EXPECT_FALSE(has_orq_magic(std::span(good).first(2)));
  EXPECT_TRUE(has_orq_magic(std::span(good).first(3)));
}

TEST(TextbaseHeader, NameFieldCutsAndPads) {
  EXPECT_EQ(textbase_name_field("ABC"), (TextbaseName{'A', 'B', 'C', 0, 0, 0, 0, 0}));
  EXPECT_EQ(textbase_name_field("ABCDEFGHIJ"), (TextbaseName{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
  // Reading stops at the first zero, so the X at index 3 is not part of the name.
  EXPECT_EQ(textbase_name_text(TextbaseName{'A', 'B', 0, 'X', 0, 0, 0, 0}), "AB");
}

TEST(TextbaseHeader, NamesCompareAsStringsOfAtMostEight) {
  struct Case {
    TextbaseName a, b;
    bool equal;
  };
  // Bytes after the first zero do not count, so the first pair is equal in spite of its different
  // tails. The last pair starts with zero on both sides and compares as two empty names. Letter
  // case does count.
  const Case cases[] = {
      {{'A', 'B', 'C', 0, 'x', 'y', 'z', 0}, {'A', 'B', 'C', 0, 'q', 'q', 'q', 'q'}, true},
      {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, true},
      {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'X'}, false},
      {{'A', 'B', 0, 0, 0, 0, 0, 0}, {'A', 'B', 'C', 0, 0, 0, 0, 0}, false},
      {{'A', 'B', 'C', 0, 0, 0, 0, 0}, {'A', 'B', 0, 0, 0, 0, 0, 0}, false},
      {{'a', 'b', 0, 0, 0, 0, 0, 0}, {'A', 'B', 0, 0, 0, 0, 0, 0}, false},
      {{0, 'Z', 0, 0, 0, 0, 0, 0}, {0, 'Y', 0, 0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textbase_names_equal(c.a, c.b), c.equal)
        << textbase_name_text(c.a) << " vs " << textbase_name_text(c.b);
    // The result must not depend on which header is the reference, so each pair is also compared
    // the other way round.
    EXPECT_EQ(textbase_names_equal(c.b, c.a), c.equal);
  }
}

// The expected verdicts fix the order of the checks: magic, version, full length, name,
// generation. Moving one of them changes which verdict a header with two faults gets, for example
// one that is both cut short and of the wrong version.
TEST(TextbaseHeader, ChecksRunInOrderAgainstTheReference) {
  const std::vector<uint8_t> text = make_textbase_header("PROJECTS", TEXT_FORMAT_VERSION, 42, 0x11);
  struct Case {
    const char* what;
    bool reference_set;  // the reference holds `text`; otherwise empty
    std::vector<uint8_t> bytes;
    uint8_t high, low;
    bool compare_generation;
    HeaderVerdict verdict;
  };
  // Works on a copy, so `text` stays whole for the later rows. The counts used are all below 18,
  // since a larger one would append zeros instead of cutting.
  auto cut = [](std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
  };
  // Rows with two faults show the order. Four bytes hold the magic but only one version byte, so
  // the verdict is unknown_version, while five bytes get past the version and fail on length as
  // not_valid. PROJECTX with generation 41 differs in both name and generation and reports the
  // name. 17 bytes fail even when the generation is not compared.
  const Case cases[] = {
      {"first file passes", false, text, 2, 0, true, HeaderVerdict::ok},
      {"lower-case magic", false, with_byte(text, 1, 'r'), 2, 0, true, HeaderVerdict::not_valid},
      {"empty file", false, {}, 2, 0, true, HeaderVerdict::not_valid},
      {"two bytes", false, cut(text, 2), 2, 0, true, HeaderVerdict::not_valid},
      {"four bytes", false, cut(text, 4), 2, 0, true, HeaderVerdict::unknown_version},
      {"text file with 1,1", false, make_textbase_header("PROJECTS", 0x0101, 42), 2, 0, true,
       HeaderVerdict::unknown_version},
      {"version bytes swapped", false, make_textbase_header("PROJECTS", 0x0002, 42), 2, 0, true,
       HeaderVerdict::unknown_version},
      {"cut after version, empty reference", false, cut(text, 5), 2, 0, true,
       HeaderVerdict::not_valid},
      {"17 bytes, empty reference", false, cut(text, 17), 2, 0, true, HeaderVerdict::not_valid},
      {"17 bytes, generation not compared", true, cut(text, 17), 2, 0, false,
       HeaderVerdict::not_valid},
      {"keyword file of the same generation", true,
       make_textbase_header("PROJECTS", INDEX_FORMAT_VERSION, 42), 1, 1, true, HeaderVerdict::ok},
      {"other textbase", true, make_textbase_header("OTHERS", INDEX_FORMAT_VERSION, 42), 1, 1,
       true, HeaderVerdict::other_textbase},
      {"other textbase and generation", true,
       make_textbase_header("PROJECTX", INDEX_FORMAT_VERSION, 41), 1, 1, true,
       HeaderVerdict::other_textbase},
      {"earlier generation", true, make_textbase_header("PROJECTS", INDEX_FORMAT_VERSION, 41), 1,
       1, true, HeaderVerdict::other_generation},
      {"earlier generation, supplemental", true,
       make_textbase_header("PROJECTS", TEXT_FORMAT_VERSION, 41), 2, 0, false, HeaderVerdict::ok},
      {"only the spare byte differs", true,
       make_textbase_header("PROJECTS", INDEX_FORMAT_VERSION, 42, 0x99), 1, 1, true,
       HeaderVerdict::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReferenceHeader reference;
    // The reference is filled directly instead of through a first check, so each row exercises
    // exactly one call.
    if (c.reference_set) std::copy(text.begin(), text.end(), reference.bytes.begin());
    const HeaderBytes before = reference.bytes;
    EXPECT_EQ(check_textbase_header(c.bytes, c.high, c.low, reference, c.compare_generation),
              c.verdict);
    // Only a header accepted against an empty reference becomes the reference. The supplemental
    // row shows the other side: generation 41 is accepted, yet the reference must still hold 42.
    if (!c.reference_set && c.verdict == HeaderVerdict::ok) {
      EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), reference.bytes.begin()));
    } else {
      EXPECT_EQ(reference.bytes, before) << "a failed or later check must not change the reference";
    }
  }
}

// With no zero in the name, the comparison has to stop after eight bytes by count. Stopping early
// would accept ABCDEFGX, and running on would take in the spare byte that follows the name.
TEST(TextbaseHeader, EightCharacterNamesCompareOverAllEightBytes) {
  ReferenceHeader reference;
  const std::vector<uint8_t> text = make_textbase_header("ABCDEFGH", TEXT_FORMAT_VERSION, 1);
  // This call fills the empty reference that the two checks below compare with, hence the
  // assertion.
  ASSERT_EQ(check_textbase_header(text, 2, 0, reference, true), HeaderVerdict::ok);
  EXPECT_EQ(check_textbase_header(make_textbase_header("ABCDEFGX", 0x0101, 1), 1, 1, reference, true),
            HeaderVerdict::other_textbase);
  EXPECT_EQ(check_textbase_header(make_textbase_header("ABCDEFGH", 0x0101, 1, 0x7F), 1, 1,
                                  reference, true),
            HeaderVerdict::ok);
}

TEST(TextbaseHeader, WrittenHeaderIsTheReferenceWithVersionOneOne) {
  ReferenceHeader reference;
  // The generation has its top bit set and four different bytes, and the spare byte is not zero,
  // so losing or reordering any of them would show in the comparison.
  const std::vector<uint8_t> text = make_textbase_header("TB", TEXT_FORMAT_VERSION, 0xDEADBEEF, 0x33);
  ASSERT_EQ(check_textbase_header(text, 2, 0, reference, true), HeaderVerdict::ok);
  const HeaderBytes written = header_for_written_file(reference);
  // Only the version bytes at offsets 3 and 4 may differ from the text file; name, spare byte and
  // generation are carried over.
  std::vector<uint8_t> expected = text;
  expected[3] = 1;
  expected[4] = 1;
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
  // Building the written header must leave the reference as it was, still with the version bytes
  // of the text file.
  EXPECT_TRUE(std::equal(text.begin(), text.end(), reference.bytes.begin()));
  // What was written passes the check of a file of version 1, 1.
  EXPECT_EQ(check_textbase_header(written, 1, 1, reference, true), HeaderVerdict::ok);
}

}  // namespace
}  // namespace orq::formats
