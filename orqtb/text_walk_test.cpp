// The whole-file walk finds the current records exactly as BASEMEND's
// windowed record scanner does, where windows cut record headers and field
// groups, and it finds the previous and retired versions between them.
#include "orqtb/text_walk.h"

#include <gtest/gtest.h>

#include <sstream>

#include "basemend/record_scanner.h"
#include "orqtb/byte_file.h"
#include "testing/textbase_fixture.h"

namespace orq::orqtb {
namespace {

std::vector<basemend::RecordSummary> scanned(const std::vector<uint8_t>& text, bool* refused) {
  ByteFile file(text);
  EXPECT_TRUE(file.seek(18).ok());
  std::vector<basemend::RecordSummary> out;
  std::ostringstream progress;
  uint32_t count = 0;
  *refused = basemend::scan_text_file(
                 file, {"x", "x", "x"}, progress,
                 [&](const basemend::RecordSummary& s) -> basemend::MaybeError {
                   out.push_back(s);
                   return std::nullopt;
                 },
                 &count)
                 .has_value();
  return out;
}

void expect_same_as_scanner(const std::vector<uint8_t>& text) {
  const TextWalk walk = walk_text_file(text);
  bool refused = false;
  const std::vector<basemend::RecordSummary> records = scanned(text, &refused);
  ASSERT_FALSE(refused);
  for (const WalkFinding& f : walk.findings) ADD_FAILURE() << f.offset << ": " << f.what;
  ASSERT_EQ(walk.current.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(walk.current[i].summary.start, records[i].start);
    EXPECT_EQ(walk.current[i].summary.length, records[i].length);
    EXPECT_EQ(walk.current[i].summary.number, records[i].number);
    EXPECT_EQ(walk.current[i].summary.key, records[i].key);
  }
}

TEST(TextWalk, AgreesWithTheScannerAcrossWindowEdges) {
  // Bodies of many lengths around a window put record headers, reference
  // groups and terminators on both sides of each window's end in turn.
  for (size_t body = 3990; body < 4100; body += 7) {
    SCOPED_TRACE("body " + std::to_string(body));
    orq::testing::TextbaseBuilder b("TB");
    for (uint16_t k = 1; k <= 4; ++k) {
      orq::testing::TextSpec spec;
      spec.key1 = k;
      spec.number = k;
      spec.body = std::string(body + k * 13, 'x');
      spec.keywords = std::vector<std::string>{"alpha", std::string(k * 40, 'k')};
      spec.references = {{'R', 1, 0}, {'T', 2, 7}};
      if (k % 2 == 0) spec.previous_body = "old";
      b.add_text(spec);
    }
    expect_same_as_scanner(b.text_file());
  }
}

TEST(TextWalk, FindsVersionsAndWhatTheScannerDrops) {
  orq::testing::TextSpec one;
  one.key1 = 1;
  one.number = 1;
  one.body = "current";
  one.previous_body = "previous";
  orq::testing::TextbaseBuilder b("TB");
  b.add_text(one);
  std::vector<uint8_t> text = b.text_file();
  const auto placed = b.build().placement.at(1);
  text[placed.previous_offset + 1] = basemend::TAG_RETIRED;
  // A current record cut off by the end of the file.
  const std::vector<uint8_t> cut = {0xFE, 0x72, 0x02, 0x00, 0xFF, 'a', 'b'};
  text.insert(text.end(), cut.begin(), cut.end());

  const TextWalk walk = walk_text_file(text);
  ASSERT_EQ(walk.versions.size(), 1u);
  EXPECT_EQ(walk.versions[0].marker, basemend::TAG_RETIRED);
  EXPECT_EQ(walk.versions[0].summary.start, placed.previous_offset);
  EXPECT_EQ(walk.versions[0].summary.length, placed.previous_length);
  ASSERT_EQ(walk.current.size(), 1u);
  EXPECT_EQ(walk.current[0].summary.start, placed.offset);
  ASSERT_EQ(walk.findings.size(), 1u);
  EXPECT_EQ(walk.findings[0].offset, text.size() - cut.size());
  EXPECT_FALSE(walk.findings[0].refused);
  bool refused = true;
  EXPECT_EQ(scanned(text, &refused).size(), 1u);
  EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace orq::orqtb
