// The header checks of the files an update run opens, turned into the
// program's reports ("<name> is not a valid ORQ file" and so on), and the
// writing of the header of a file that the run creates.
#pragma once

#include <cstdint>
#include <string>

#include "basemend/run_error.h"
#include "formats/textbase_header.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr const char* SUPPLEMENTAL_NAME = "BASEMEND.ORQ";

struct HeaderExpectation {
  uint8_t high = 0;  // format version byte 4
  uint8_t low = 0;   // format version byte 3
  // The supplemental textbase may come from any generation.
  bool compare_generation = true;
  // The report after the system's reason when the header cannot be read.
  std::string read_failure_text;
};

// The report text of a failed check (" is not a valid ORQ file", ...).
const char* header_verdict_text(formats::HeaderVerdict verdict);

// Reads the first 18 bytes of the file (from offset 0, leaving the position
// behind them) and checks them against `reference` (an empty reference
// takes a copy). A failure is the report "<name><reason>".
MaybeError check_header(platform::File& file, const std::string& name,
                        const HeaderExpectation& expected, formats::ReferenceHeader& reference);

// Writes the reference header with format version bytes 1 and 1 at the
// file's current position; a short write is the disk-full report.
MaybeError write_header(platform::File& file, const std::string& name,
                        const formats::ReferenceHeader& reference);

}  // namespace orq::basemend
