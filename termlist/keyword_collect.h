// Collecting: the numbers of the listed records, in file order. A record is
// listed when its keyword begins with a letter, a digit or a byte of 0x80 or
// above; others are skipped (neither counted nor written).
#pragma once

#include <cstdint>
#include <optional>

#include "termlist/keyword_store.h"
#include "termlist/messages.h"

namespace orq::termlist {

bool is_listed(uint8_t first_byte);

// Walks the records from number 6 on and appends the listed ones to *index.
// The records end at the end of the buffer, at a unit whose first byte is
// zero, or at KEYWORD_NUMBER_LIMIT. No listed record: the no-keywords
// failure.
std::optional<Failure> collect_keywords(const KeywordBuffer& buffer, KeywordIndex* index);

}  // namespace orq::termlist
