// The record scanner over text files built from records: what it reports,
// its progress and closing line, and how damaged files end: current records
// that are not sound are refused, the same damage elsewhere is passed over.
#include "basemend/record_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "basemend/block_reader.h"
#include "testing/memory_file.h"
#include "testing/textbase_fixture.h"
#include "testing/textbase_header_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::TextSpec;

// A text file under construction: header, then pieces appended at known
// offsets.
struct FileImage {
  std::vector<uint8_t> bytes = orq::testing::make_textbase_header("T", 0x0200, 1);

  // Appends a record with its terminator; returns (start, length).
  std::pair<uint32_t, uint32_t> record(const TextSpec& spec, uint8_t marker = 0x72) {
    const std::vector<uint8_t> r = orq::testing::encode_text_record(spec, marker);
    const uint32_t start = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.push_back(0);
    return {start, static_cast<uint32_t>(r.size())};
  }
  void raw(std::vector<uint8_t> more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  // Zero bytes up to (not including) file offset `offset`.
  void zeros_to(size_t offset) { zeros(offset - bytes.size()); }
};

struct ScanResult {
  MaybeError error;
  std::vector<RecordSummary> records;
  std::string out;
  uint32_t count = 0;
};

ScanResult scan(const std::vector<uint8_t>& bytes, size_t max_read = 0,
                const char* source = SOURCE_TARGET) {
  orq::testing::MemoryFile file(bytes);
  file.set_max_read(max_read);
  file.seek(18);
  ScanResult result;
  std::ostringstream out;
  result.error = scan_text_file(
      file, ScanSource{source, "T.ORQ", "Cannot open target textbase file"}, out,
      [&](const RecordSummary& s) -> MaybeError {
        result.records.push_back(s);
        return std::nullopt;
      },
      &result.count);
  result.out = out.str();
  return result;
}

TextSpec text(uint16_t number, uint32_t key, std::string body) {
  TextSpec spec;
  spec.number = number;
  spec.key1 = key;
  spec.body = std::move(body);
  return spec;
}

TEST(RecordScanner, ClosingLineWording) {
  FileImage empty;
  EXPECT_EQ(scan(empty.bytes, 0, SOURCE_SUPPLEMENTAL).out, "No texts in supplementary file.\n");

  FileImage one;
  one.record(text(6, 1, "only"));
  EXPECT_EQ(scan(one.bytes, 0, SOURCE_SUPPLEMENTAL).out, "\r1 text in supplementary file.\n");

  FileImage three;
  for (uint16_t n = 6; n < 9; ++n) three.record(text(n, n, "t"));
  const ScanResult r = scan(three.bytes);
  EXPECT_EQ(r.out, "\r1 \r2 \r3 texts in target textbase.\n");
  EXPECT_EQ(r.count, 3u);
}

// Each layout is scanned with whole windows and with reads handed out in
// small pieces; the expected records are where the image put them.
TEST(RecordScanner, ReportsExactlyTheCurrentRecords) {
  struct Layout {
    const char* name;
    FileImage image;
    std::vector<std::pair<uint32_t, uint32_t>> expected;  // (start, length)
    std::vector<uint16_t> numbers;
  };
  std::vector<Layout> layouts;

  {  // a header straddling the first window's end (the window starts at 18)
    Layout l{"header across windows", {}, {}, {}};
    l.image.zeros_to(18 + 4096 - 5);
    TextSpec spec = text(9, 0x1234, "straddling");
    spec.keywords = std::vector<std::string>{"alpha", "beta"};
    l.expected.push_back(l.image.record(spec));
    l.numbers.push_back(9);
    layouts.push_back(std::move(l));
  }
  // The windows come from blocks of READ_BLOCK_SIZE bytes, the first one
  // read at offset 18; a window that the block does not hold whole is
  // served from a new block read at the window's start.
  const size_t block_end = 18 + READ_BLOCK_SIZE;
  {  // a header straddling the first block's end
    Layout l{"header across a block edge", {}, {}, {}};
    l.expected.push_back(l.image.record(text(6, 1, "before")));
    l.image.zeros_to(block_end - 6);
    TextSpec spec = text(9, 0x1234, "straddling the block");
    spec.keywords = std::vector<std::string>{"alpha", "beta"};
    l.expected.push_back(l.image.record(spec));
    l.numbers = {6, 9};
    layouts.push_back(std::move(l));
  }
  {  // a field group of a body across a block edge
    Layout l{"field group across a block edge", {}, {}, {}};
    TextSpec spec = text(6, 1, std::string(3000, 'b'));
    spec.references = {{'d', 0x0102, 3}, {'R', 7, 0}};
    const std::vector<uint8_t> record = orq::testing::encode_text_record(spec);
    const size_t group = static_cast<size_t>(
        std::find(record.begin() + 1, record.end(), uint8_t{0xFE}) - record.begin());
    l.image.zeros_to(block_end - group - 2);  // the group's 0xFE two bytes before the edge
    l.expected.push_back(l.image.record(spec));
    l.expected.push_back(l.image.record(text(7, 2, "next")));
    l.numbers = {6, 7};
    layouts.push_back(std::move(l));
  }
  {  // the last record's terminator is the file's last byte, at a block's end
    Layout l{"record ending at the file's end", {}, {}, {}};
    l.image.zeros_to(block_end - 200);
    const std::vector<uint8_t> head = orq::testing::encode_text_record(text(6, 1, "tail"));
    const uint32_t start = static_cast<uint32_t>(l.image.bytes.size());
    l.image.raw(head);
    l.image.bytes.resize(block_end - 1, 'z');
    l.image.zeros(1);
    l.expected.push_back({start, static_cast<uint32_t>(block_end - 1 - start)});
    l.numbers = {6};
    layouts.push_back(std::move(l));
  }
  {  // zero bytes inside field groups do not end a record
    Layout l{"zeros inside groups", {}, {}, {}};
    TextSpec spec = text(6, 1, "see");
    spec.references = {{'R', 0}, {'d', 0x0100, 0}};
    l.expected.push_back(l.image.record(spec));
    l.expected.push_back(l.image.record(text(7, 2, "next")));
    l.numbers = {6, 7};
    layouts.push_back(std::move(l));
  }
  {  // previous and retired versions and free space are passed over
    Layout l{"versions and free space", {}, {}, {}};
    l.image.record(text(6, 1, "old"), 0x92);
    l.image.zeros(300);
    l.image.record(text(8, 3, "gone"), 0x82);
    l.expected.push_back(l.image.record(text(6, 1, "new")));
    l.image.zeros(5000);
    l.expected.push_back(l.image.record(text(7, 2, "other")));
    l.numbers = {6, 7};
    layouts.push_back(std::move(l));
  }
  {  // a body over several windows
    Layout l{"long body", {}, {}, {}};
    l.expected.push_back(l.image.record(text(6, 1, std::string(9000, 'b'))));
    l.numbers = {6};
    layouts.push_back(std::move(l));
  }
  {  // a field group in a body that is longer than a window
    Layout l{"long group in a body", {}, {}, {}};
    const uint32_t start = static_cast<uint32_t>(l.image.bytes.size());
    const std::vector<uint8_t> head = orq::testing::encode_text_record(text(6, 1, "x"));
    l.image.raw(head);
    l.image.raw({0xFE, 0x01});
    l.image.zeros(6000);
    l.image.raw({0xFF, 'y'});
    const uint32_t length = static_cast<uint32_t>(l.image.bytes.size()) - start;
    l.image.zeros(1);
    l.expected.push_back({start, length});
    l.expected.push_back(l.image.record(text(7, 2, "after")));
    l.numbers = {6, 7};
    layouts.push_back(std::move(l));
  }
  {  // a record without terminator before the next current record is dropped
    Layout l{"unterminated record", {}, {}, {}};
    l.image.raw(orq::testing::encode_text_record(text(6, 1, "cut")));
    l.expected.push_back(l.image.record(text(7, 2, "whole")));
    l.image.raw(orq::testing::encode_text_record(text(8, 3, "at the end")));
    l.numbers = {7};
    layouts.push_back(std::move(l));
  }
  {  // a stray 0xFE near the end of the file ends the scan
    Layout l{"stray record start at the end", {}, {}, {}};
    l.expected.push_back(l.image.record(text(6, 1, "kept")));
    l.image.raw({0xFE, 0x05, 0x00, 0x00});
    l.numbers = {6};
    layouts.push_back(std::move(l));
  }
  {  // a stray 0xFE whose group runs over a whole window and the file's end
    Layout l{"open group to the end", {}, {}, {}};
    l.expected.push_back(l.image.record(text(6, 1, "kept")));
    l.image.raw({0xFE, 0x05});
    l.image.zeros(10000);
    l.numbers = {6};
    layouts.push_back(std::move(l));
  }

  for (const Layout& l : layouts) {
    for (size_t max_read : {size_t{0}, size_t{7}}) {
      SCOPED_TRACE(std::string(l.name) + (max_read ? " (small reads)" : ""));
      const ScanResult r = scan(l.image.bytes, max_read);
      ASSERT_FALSE(r.error);
      ASSERT_EQ(r.records.size(), l.expected.size());
      EXPECT_EQ(r.count, l.expected.size());
      for (size_t k = 0; k < l.expected.size(); ++k) {
        EXPECT_EQ(r.records[k].start, l.expected[k].first);
        EXPECT_EQ(r.records[k].length, l.expected[k].second);
        EXPECT_EQ(r.records[k].number, l.numbers[k]);
      }
    }
  }
}

TEST(RecordScanner, CurrentHeaderLongerThanAWindowIsRefused) {
  FileImage image;
  image.record(text(6, 1, "fine"));
  TextSpec huge = text(7, 2, "body");
  huge.keywords = std::vector<std::string>();
  for (int k = 0; k < 700; ++k) huge.keywords->push_back("keyword" + std::to_string(k));
  image.record(huge);
  const ScanResult r = scan(image.bytes);
  ASSERT_TRUE(r.error);
  ASSERT_EQ(r.error->texts.size(), 1u);
  EXPECT_EQ(r.error->texts[0], TEXT_TEXTBASE_ERROR);
  EXPECT_EQ(r.records.size(), 1u);
}

// A current record holding a byte that ends or begins a field group where
// no such byte belongs.
TEST(RecordScanner, ACurrentRecordThatIsNotSoundIsRefused) {
  struct Case {
    const char* name;
    TextSpec damaged;
  };
  auto with = [](auto change) {
    TextSpec spec = text(7, 0x0202, "damaged");
    spec.keywords = std::vector<std::string>{"alpha"};
    change(spec);
    return spec;
  };
  const Case cases[] = {
      {"key holding 0xFF", with([](TextSpec& t) { t.key1 = 0x1234FF; })},
      {"key part 2 holding 0xFF", with([](TextSpec& t) { t.key2 = 0xFF000000u; })},
      {"key holding 0xFE", with([](TextSpec& t) { t.key1 = 0xFE12; })},
      {"short key holding 0xFF", with([](TextSpec& t) {
         t.short_key = true;
         t.key1 = 0x00FF0000;
       })},
      {"text number holding 0xFE", with([](TextSpec& t) { t.number = 0x00FE; })},
      {"text number holding 0xFF", with([](TextSpec& t) { t.number = 0x01FF; })},
      {"stamp holding 0xFF", with([](TextSpec& t) { t.stamp = orq::testing::Stamp{1, 2, 0xFF}; })},
      {"keyword holding 0xFE", with([](TextSpec& t) { t.keywords = {{"al\xFEpha"}}; })},
      {"reference number holding 0xFF", with([](TextSpec& t) { t.references = {{'R', 0x70FF}}; })},
      {"reference number holding 0xFE",
       with([](TextSpec& t) { t.references = {{'R', 6}, {'d', 0xFE12, 1}}; })},
      {"qualifier holding 0xFF", with([](TextSpec& t) { t.references = {{'T', 6, 0x12FF}}; })},
  };
  for (const Case& c : cases) {
    FileImage image;
    image.record(text(6, 1, "sound"));
    image.record(c.damaged);
    image.record(text(8, 3, "after"));
    for (size_t max_read : {size_t{0}, size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + (max_read ? " (small reads)" : ""));
      const ScanResult r = scan(image.bytes, max_read);
      EXPECT_EQ(r.error ? r.error->texts : std::vector<std::string>{},
                std::vector<std::string>{TEXT_TEXTBASE_ERROR});
      EXPECT_EQ(r.records.size(), 1u);
    }
  }
}

// A field group longer than a window in a record's body is walked over
// every window it spans.
TEST(RecordScanner, ALongFieldGroupIsWalkedAcrossWindows) {
  struct Case {
    const char* name;
    std::vector<uint8_t> opening;  // the group's first bytes after its 0xFE
    std::vector<uint8_t> closing;  // its last bytes before its 0xFF
    bool sound;
  };
  const Case cases[] = {
      {"sound", {'R', 6, 0}, {'d', 7, 0, 1, 0}, true},
      {"a reference number 0xFE in the first window", {'R', 0xFE, 0}, {}, false},
      {"a field running over the 0xFF in the last window", {0x01, 0}, {0x34, 1}, false},
      {"a string without its zero byte before the 0xFF", {}, {0x2F, 'a', 'b'}, false},
  };
  for (const Case& c : cases) {
    FileImage image;
    image.raw(orq::testing::encode_text_record(text(6, 1, "x")));
    image.raw({0xFE});
    image.raw(c.opening);
    image.zeros(6000);  // empty fields
    image.raw(c.closing);
    image.raw({0xFF, 'y', 0});
    image.record(text(7, 2, "after"));
    for (size_t max_read : {size_t{0}, size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + (max_read ? " (small reads)" : ""));
      const ScanResult r = scan(image.bytes, max_read);
      EXPECT_EQ(!r.error, c.sound);
      EXPECT_EQ(r.records.size(), c.sound ? 2u : 0u);
    }
  }
}

// Previous and retired versions and free space are never interpreted: the
// same damage there refuses nothing.
TEST(RecordScanner, DamageOutsideCurrentRecordsIsPassedOver) {
  FileImage image;
  TextSpec previous = text(6, 0x12FF, "previous version, key holding 0xFF");
  previous.references = {{'R', 0xFE01}};
  image.record(previous, 0x92);
  image.record(text(6, 1, "current"));
  TextSpec retired = text(9, 0xFE, "retired");
  retired.references = {{'d', 0x70FF, 1}};
  image.record(retired, 0x82);
  image.raw({0xFE, 'R', 0xFE, 0x12, 0xFF, 0, 0});  // left in free space
  image.record(text(7, 2, "after"));
  for (size_t max_read : {size_t{0}, size_t{7}}) {
    SCOPED_TRACE(max_read ? "small reads" : "whole windows");
    const ScanResult r = scan(image.bytes, max_read);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].key.part1, 1u);
    EXPECT_EQ(r.records[1].key.part1, 2u);
  }
}

TEST(RecordScanner, ConsumerFailureStopsTheScan) {
  FileImage image;
  image.record(text(6, 1, "a"));
  image.record(text(7, 2, "b"));
  orq::testing::MemoryFile file(image.bytes);
  file.seek(18);
  std::ostringstream out;
  int calls = 0;
  uint32_t count = 0;
  MaybeError e = scan_text_file(
      file, ScanSource{SOURCE_TARGET, "T.ORQ", "x"}, out,
      [&](const RecordSummary&) -> MaybeError {
        ++calls;
        return disk_full_error();
      },
      &count);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts[0], TEXT_DISK_FULL);
  EXPECT_EQ(calls, 1);
}

TEST(RecordScanner, ReadFailureIsReportedWithTheFileName) {
  FileImage image;
  image.record(text(6, 1, "a"));
  orq::testing::MemoryFile file(image.bytes);
  file.seek(18);
  file.fail_reads_from(1, 5);
  std::ostringstream out;
  uint32_t count = 0;
  MaybeError e = scan_text_file(file, ScanSource{SOURCE_TARGET, "T.ORQ", "Cannot read"}, out,
                                [](const RecordSummary&) -> MaybeError { return std::nullopt; },
                                &count);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->reason_line, "T.ORQ: " + platform::Status::of(5).text() + "\n");
  EXPECT_EQ(e->texts, std::vector<std::string>{"Cannot read"});
}

}  // namespace
}  // namespace orq::basemend
