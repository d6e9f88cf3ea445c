// Header checks and header writing for the files of an update run.
#include "basemend/header_check.h"

#include <array>
#include <span>

namespace orq::basemend {

// The texts begin with a space because check_header puts them directly behind the file name.
const char* header_verdict_text(formats::HeaderVerdict verdict) {
  switch (verdict) {
    case formats::HeaderVerdict::ok:
      return "";
    case formats::HeaderVerdict::not_valid:
      return " is not a valid ORQ file";
    case formats::HeaderVerdict::unknown_version:
      return " is from an unknown version of ORQ";
    case formats::HeaderVerdict::other_textbase:
      return " belongs to another textbase";
    case formats::HeaderVerdict::other_generation:
      return " from another version of this textbase";
  }
  // Reached only by a value outside the enumeration, which is reported as an invalid file.
  return " is not a valid ORQ file";
}

MaybeError check_header(platform::File& file, const std::string& name,
                        const HeaderExpectation& expected, formats::ReferenceHeader& reference) {
  std::array<uint8_t, formats::TEXTBASE_HEADER_SIZE> bytes{};
  size_t got = 0;
  platform::Status s = file.seek(0);
  // A failed seek skips the read, and both failures share the report below.
  if (s.ok()) s = platform::read_exactly(file, bytes.data(), bytes.size(), &got);
  if (!s.ok()) return fatal_with_reason(name, s, {expected.read_failure_text});
  // Only the bytes actually read are handed over, not the zeros behind them. The reference is not
  // const because an empty one is filled here, so the first file checked sets what later ones are
  // compared with.
  const formats::HeaderVerdict verdict =
      formats::check_textbase_header(std::span<const uint8_t>(bytes.data(), got), expected.high,
                                     expected.low, reference, expected.compare_generation);
  if (verdict != formats::HeaderVerdict::ok)
    return fatal_error({name, header_verdict_text(verdict)});
  return std::nullopt;
}

MaybeError write_header(platform::File& file, const std::string& name,
                        const formats::ReferenceHeader& reference) {
  // Works on a copy, so the reference keeps its own version bytes for later checks.
  const formats::HeaderBytes bytes = formats::header_for_written_file(reference);
  const platform::WriteResult w = platform::write_exactly(file, bytes.data(), bytes.size());
  // Tested before the status, so a short write gives the plain disk-full report without a system
  // reason.
  if (w.short_count) return disk_full_error();
  if (!w.status.ok()) return fatal_with_reason(name, w.status, {TEXT_DISK_FULL});
  return std::nullopt;
}

}  // namespace orq::basemend
