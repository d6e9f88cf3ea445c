// The keyword table: every keyword of the keyword file with its number (its
// offset divided by 4), and the numbering of keywords met in texts that the
// file does not hold yet. New keywords are numbered from the end of the
// loaded records and appended to the keyword file, at most 512 waiting at a
// time; they are written at the latest by finish_keyword_table.
//
// Loading refuses, as a textbase error: a keyword with another number than
// its position gives, a keyword that occurs twice, a keyword that no
// 16384-byte window can take in (too long, or the file ends inside it), and
// records that end beyond the place where the numbering says the next
// keyword goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basemend/run_error.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr uint32_t KEYWORD_WINDOW = 16384;
// Keywords numbered at or beyond this get no number (and are left out).
inline constexpr uint32_t KEYWORD_NUMBER_LIMIT = 32767;
inline constexpr size_t MAX_PENDING_KEYWORDS = 512;
// The longest keyword that a later load can take in one window.
inline constexpr size_t MAX_KEYWORD_LENGTH = KEYWORD_WINDOW - 1;
inline constexpr size_t KEYWORD_WRITE_BUFFER = 4096;

struct KeywordTable {
  platform::File* keyword_file = nullptr;
  bool loaded = false;
  std::unordered_map<std::string, uint16_t> numbers;  // 0: could not be numbered
  uint32_t next_number = 6;
  std::vector<std::string> pending;  // numbered, not yet written, in number order
  uint32_t pending_number = 0;       // the number of pending.front()
};

KeywordTable make_keyword_table(platform::File& keyword_file);

// Reads every keyword of the keyword file into the table (only reads: may
// be done before the textbase is changed).
MaybeError load_keyword_table(KeywordTable& table);

// With `wanted`: enters a keyword read from the keyword file at that number.
// Without: looks up a keyword met in a text and numbers it when it is new.
// *number is the keyword's number, or 0 when it has none (numbers used up,
// or a keyword longer than MAX_KEYWORD_LENGTH).
MaybeError keyword_number(KeywordTable& table, std::string_view keyword,
                          std::optional<uint16_t> wanted, uint16_t* number);

// Appends the pending keywords to the keyword file.
MaybeError write_pending_keywords(KeywordTable& table);

// Writes the pending keywords and releases the table.
MaybeError finish_keyword_table(KeywordTable& table);

}  // namespace orq::basemend
