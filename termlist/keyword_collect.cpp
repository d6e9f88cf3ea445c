// Walks the keyword records of a loaded keyword file.
#include "termlist/keyword_collect.h"

#include "formats/keyword_file.h"

namespace orq::termlist {

// collect_keywords walks a loaded buffer once and puts the numbers of the records is_listed
// accepts into the index that read_keyword_file allocated.
bool is_listed(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80;
}

std::optional<Failure> collect_keywords(const KeywordBuffer& buffer, KeywordIndex* index) {
  index->count = 0;
  uint32_t offset = formats::KEYWORD_RECORDS_OFFSET;
  formats::KeywordRecord record;
  // The limit is tested before a record is taken, which keeps its number small enough for the
  // uint16_t cast below.
  while (offset / formats::KEYWORD_UNIT < KEYWORD_NUMBER_LIMIT &&
         formats::next_keyword_record(buffer.view(), &offset, &record)) {
    if (record.keyword.empty() || !is_listed(static_cast<uint8_t>(record.keyword.front()))) {
      continue;
    }
    if (index->count >= index->capacity) break;
    index->numbers[index->count++] = static_cast<uint16_t>(record.number);
  }
  if (index->count == 0) return Failure::no_keywords;
  return std::nullopt;
}

}  // namespace orq::termlist
