// Fuzz harness: the seven files of a textbase from one input (the layout of
// testing/fuzz_input.h, in the order ORQ KEY TKY TIX TPT FTX FKY), through
// the checker and both forms of the dump. Besides never crashing, hanging
// or reading out of bounds: the JSON must parse, and the checker must agree
// with BASEMEND's own readers: its record scanner refuses the text file
// exactly when the checker finds a record it refuses, and otherwise reports
// the same current records; its keyword table loader accepts every keyword
// file in which the checker finds nothing wrong.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "basemend/keyword_table.h"
#include "basemend/record_scanner.h"
#include "orqtb/byte_file.h"
#include "orqtb/json_fixture.h"
#include "orqtb/json_writer.h"
#include "orqtb/listing_writer.h"
#include "orqtb/text_walk.h"
#include "orqtb/textbase_check.h"
#include "orqtb/textbase_dump.h"
#include "orqtb/textbase_image_fixture.h"
#include "testing/fuzz_input.h"

using orq::testing::fuzz_require;
namespace ot = orq::orqtb;

namespace {

void require_scanner_agrees(std::span<const uint8_t> text) {
  const ot::TextWalk walk = ot::walk_text_file(text);
  bool refused = false;
  for (const ot::WalkFinding& f : walk.findings) refused = refused || f.refused;
  ot::ByteFile file(text);
  fuzz_require(file.seek(std::min<size_t>(text.size(), 18)).ok());
  std::vector<orq::basemend::RecordSummary> scanned;
  std::ostringstream progress;
  uint32_t count = 0;
  const orq::basemend::MaybeError error = orq::basemend::scan_text_file(
      file, {"x", "x", "x"}, progress,
      [&](const orq::basemend::RecordSummary& s) -> orq::basemend::MaybeError {
        scanned.push_back(s);
        return std::nullopt;
      },
      &count);
  fuzz_require(error.has_value() == refused);
  if (refused) return;
  fuzz_require(scanned.size() == walk.current.size());
  for (size_t i = 0; i < scanned.size(); ++i) {
    const orq::basemend::RecordSummary& a = scanned[i];
    const orq::basemend::RecordSummary& b = walk.current[i].summary;
    fuzz_require(a.start == b.start && a.length == b.length && a.number == b.number &&
                 a.key == b.key && a.stamp == b.stamp);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput input(data, size);
  const std::vector<std::vector<uint8_t>> files = input.split(orq::basemend::TEXTBASE_FILE_COUNT);
  const ot::TextbaseImage image = ot::test_support::image_of("FZ", files);

  const std::vector<ot::Violation> violations = ot::check_textbase(image);
  for (const ot::Violation& v : violations) fuzz_require(!ot::violation_line(v).empty());
  const ot::Document dump = ot::dump_textbase(image);
  fuzz_require(!ot::write_listing(dump).empty());
  fuzz_require(ot::test_support::JsonParser(ot::write_json(dump)).parse().has_value());
  ot::ImageFile supplemental{"BASEMEND.ORQ", files[0]};
  fuzz_require(ot::test_support::JsonParser(ot::write_json(ot::dump_supplemental(supplemental)))
                   .parse()
                   .has_value());

  require_scanner_agrees(files[orq::basemend::TEXT_FILE]);
  bool keyword_file_clean = true;
  for (const ot::Violation& v : violations)
    keyword_file_clean = keyword_file_clean && v.file != "FZ.KEY";
  if (keyword_file_clean) {
    ot::ByteFile keywords(files[orq::basemend::KEYWORD_FILE]);
    orq::basemend::KeywordTable table = orq::basemend::make_keyword_table(keywords);
    fuzz_require(!orq::basemend::load_keyword_table(table).has_value());
  }
  return 0;
}
