// Keyword file records: encoding one keyword and scanning the records of a
// loaded keyword file unit by unit.
#include "formats/keyword_file.h"

#include <algorithm>

namespace orq::formats {

// Converts keywords to padded 4-byte units and walks such records back. Encoding sizes the record
// with keyword_record_units, so "ABC" gets one zero byte and "ABCD" gets four. The scan keeps its
// position in the caller's offset, which goes back in unchanged until the result is false. Each
// keyword found is a view into the scanned data, which must outlive it.
void append_keyword_record(std::vector<uint8_t>& out, std::string_view keyword) {
  const size_t size = size_t{KEYWORD_UNIT} * keyword_record_units(static_cast<uint32_t>(keyword.size()));
  out.insert(out.end(), keyword.begin(), keyword.end());
  out.insert(out.end(), size - keyword.size(), 0);
}

std::vector<uint8_t> encode_keyword_record(std::string_view keyword) {
  std::vector<uint8_t> out;
  append_keyword_record(out, keyword);
  return out;
}

bool next_keyword_record(std::span<const uint8_t> data, uint32_t* offset, KeywordRecord* out) {
  const size_t start = *offset;
  if (start >= data.size() || data[start] == 0) return false;
  size_t end = start;
  uint32_t units = 0;
  while (end < data.size()) {
    ++units;
    if (data.size() - end < KEYWORD_UNIT) {  // the data ends inside this unit
      end = data.size();
      break;
    }
    end += KEYWORD_UNIT;
    // A zero earlier in the unit does not end the record: 'A' 'B' 0 'C' runs on into the next
    // unit.
    if (data[end - 1] == 0) break;
  }
  const auto first = data.begin() + static_cast<std::ptrdiff_t>(start);
  const auto last = std::find(first, data.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{0});
  out->number = static_cast<uint32_t>(start / KEYWORD_UNIT);
  out->offset = static_cast<uint32_t>(start);
  out->units = units;
  out->keyword = std::string_view(reinterpret_cast<const char*>(data.data()) + start,
                                  static_cast<size_t>(last - first));
  *offset = static_cast<uint32_t>(end);
  return true;
}

}  // namespace orq::formats
