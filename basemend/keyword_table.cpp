// The keyword table: loading it from the keyword file in 16384-byte
// windows, numbering new keywords and appending them to the file.
#include "basemend/keyword_table.h"

#include <algorithm>
#include <cstring>

#include "formats/keyword_file.h"

namespace orq::basemend {

namespace {

// Index of the first zero byte in window[from, size), or size.
size_t find_zero(const std::vector<uint8_t>& window, size_t from, size_t size) {
  if (from >= size) return size;
  const void* found = std::memchr(window.data() + from, 0, size - from);
  return found == nullptr ? size
                          : static_cast<size_t>(static_cast<const uint8_t*>(found) - window.data());
}

// Reads one window at `offset`; *size is 0 at the end of the file.
MaybeError read_window(platform::File& file, uint32_t offset, std::vector<uint8_t>& window,
                       size_t* size) {
  if (!platform::read_exactly_at(file, offset, window.data(), window.size(), size).ok()) {
    return textbase_error();
  }
  return std::nullopt;
}

// Enters the keywords of one window read from keyword number `base`.
// *next_base is where the next window begins: behind the window's last
// whole keyword, or at a keyword that the window's end cuts.
MaybeError enter_window(KeywordTable& table, const std::vector<uint8_t>& window, size_t size,
                        uint32_t base, uint32_t* next_base) {
  size_t j = 0;
  while (j < size) {
    const uint32_t number = base + static_cast<uint32_t>(j / 4);
    const size_t end = find_zero(window, j + 1, size);
    if (end == size) {
      // A keyword that begins a window and still has no end cannot be
      // read by any window: too long, or the file ends inside it.
      if (j == 0) return textbase_error();
      *next_base = number;
      return std::nullopt;
    }
    if (number > UINT16_MAX) return textbase_error();
    const char* chars = reinterpret_cast<const char*>(window.data() + j);
    const std::string_view keyword(chars, window[j] == 0 ? 0 : end - j);
    uint16_t found = 0;
    if (MaybeError error = keyword_number(table, keyword, static_cast<uint16_t>(number), &found)) {
      return error;
    }
    if (found != number) return textbase_error();
    j = (end + 4) / 4 * 4;
  }
  *next_base = base + static_cast<uint32_t>(j / 4);
  return std::nullopt;
}

// Writes the bytes at *at and moves *at behind them.
MaybeError write_bytes(platform::File& file, int64_t* at, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return std::nullopt;
  if (!platform::write_exactly_at(file, *at, bytes.data(), bytes.size()).ok())
    return disk_full_error();
  *at += static_cast<int64_t>(bytes.size());
  return std::nullopt;
}

}  // namespace

KeywordTable make_keyword_table(platform::File& keyword_file) {
  KeywordTable table;
  table.keyword_file = &keyword_file;
  return table;
}

MaybeError load_keyword_table(KeywordTable& table) {
  if (table.loaded) return std::nullopt;
  table.numbers.clear();
  table.pending.clear();
  table.next_number = formats::FIRST_KEYWORD_NUMBER;
  std::vector<uint8_t> window(KEYWORD_WINDOW);
  uint32_t base = formats::FIRST_KEYWORD_NUMBER;
  for (;;) {
    size_t size = 0;
    if (MaybeError error = read_window(*table.keyword_file, base * 4, window, &size)) return error;
    if (size == 0) break;
    if (MaybeError error = enter_window(table, window, size, base, &base)) return error;
  }
  // New keywords go where the numbering puts them; records reaching
  // beyond that place would be overwritten by them.
  int64_t length = 0;
  if (!table.keyword_file->length(&length).ok()) return textbase_error();
  if (length > static_cast<int64_t>(table.next_number) * 4) return textbase_error();
  table.pending_number = table.next_number;
  table.loaded = true;
  return std::nullopt;
}

MaybeError keyword_number(KeywordTable& table, std::string_view keyword,
                          std::optional<uint16_t> wanted, uint16_t* number) {
  *number = 0;
  auto [element, added] = table.numbers.try_emplace(std::string(keyword), 0);
  if (!added) {
    *number = element->second;
    return std::nullopt;
  }
  uint32_t assigned = 0;
  if (wanted) {
    assigned = *wanted;
  } else {
    if (table.next_number >= KEYWORD_NUMBER_LIMIT || keyword.size() > MAX_KEYWORD_LENGTH) {
      return std::nullopt;
    }
    if (table.pending.size() >= MAX_PENDING_KEYWORDS) {
      if (MaybeError error = write_pending_keywords(table)) return error;
    }
    if (table.pending.empty()) table.pending_number = table.next_number;
    table.pending.emplace_back(keyword);
    assigned = table.next_number;
  }
  table.next_number += formats::keyword_record_units(static_cast<uint32_t>(keyword.size()));
  element->second = static_cast<uint16_t>(assigned);
  *number = element->second;
  return std::nullopt;
}

MaybeError write_pending_keywords(KeywordTable& table) {
  if (table.pending.empty()) return std::nullopt;
  platform::File& file = *table.keyword_file;
  int64_t at = static_cast<int64_t>(table.pending_number) * 4;
  std::vector<uint8_t> buffer;
  buffer.reserve(KEYWORD_WRITE_BUFFER);
  for (const std::string& keyword : table.pending) {
    if (keyword.size() + 4 + buffer.size() > KEYWORD_WRITE_BUFFER - 1) {
      if (MaybeError error = write_bytes(file, &at, buffer)) return error;
      buffer.clear();
    }
    if (keyword.size() + 4 > KEYWORD_WRITE_BUFFER - 1) {
      // Longer than the buffer: written by itself.
      if (MaybeError error = write_bytes(file, &at, formats::encode_keyword_record(keyword))) {
        return error;
      }
      continue;
    }
    formats::append_keyword_record(buffer, keyword);
  }
  if (MaybeError error = write_bytes(file, &at, buffer)) return error;
  table.pending.clear();
  table.pending_number = table.next_number;
  return std::nullopt;
}

MaybeError finish_keyword_table(KeywordTable& table) {
  if (MaybeError error = write_pending_keywords(table)) return error;
  table.numbers.clear();
  table.loaded = false;
  return std::nullopt;
}

}  // namespace orq::basemend
