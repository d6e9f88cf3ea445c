// The record scanner: walks a text file in 4096-byte windows from its
// current position and hands the summary of every current record (marker
// 0x72) to a consumer, printing "\r<count> " per record and a closing line
// such as "12 texts in target textbase.". The windows are served from
// blocks of 256 KiB read ahead (block_reader.h) through positioned reads,
// so the file's position is left where it was.
//
// Byte groups that begin with 0xFE run to the next 0xFF. A group whose 0xFF
// lies beyond the window is carried into the next window (its zero bytes
// never end a record); a current record header that does not fit one
// window is refused as a damaged textbase; a group still open at the end of
// the file is dropped together with any pending record.
//
// The header of every current record and every field group of its body
// must be sound (text_record.h): one that is not would be read one way
// here and another way by the header walk and the reference translation,
// so it is refused as a damaged textbase before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "basemend/run_error.h"
#include "basemend/text_record.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr size_t SCAN_WINDOW = 4096;

inline constexpr const char* SOURCE_SUPPLEMENTAL = "supplementary file";
inline constexpr const char* SOURCE_TARGET = "target textbase";

struct ScanSource {
  std::string source_name;        // for the closing line
  std::string file_name;          // for the system's reason of a failed read
  std::string read_failure_text;  // the report of a failed read
};

using RecordConsumer = std::function<MaybeError(const RecordSummary&)>;

// Scans from the file's current position; *count receives the number of
// records reported.
MaybeError scan_text_file(platform::File& file, const ScanSource& source, std::ostream& out,
                          const RecordConsumer& consumer, uint32_t* count);

}  // namespace orq::basemend
