// The record scanner over 4096-byte windows.
#include "basemend/record_scanner.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace orq::basemend {

namespace {

// Index of the first `value` in [from, to), or `to`.
size_t find_byte(const uint8_t* window, size_t from, size_t to, uint8_t value) {
  return static_cast<size_t>(std::find(window + from, window + to, value) - window);
}

}  // namespace

MaybeError scan_text_file(platform::File& file, const ScanSource& source, std::ostream& out,
                          const RecordConsumer& consumer, uint32_t* count) {
  std::array<uint8_t, SCAN_WINDOW> window{};
  int64_t position = 0;
  if (platform::Status s = file.position(&position); !s.ok())
    return fatal_with_reason(source.file_name, s, {source.read_failure_text});
  uint32_t records = 0;
  std::optional<RecordSummary> pending;  // set while in the body of a record
  bool in_open_group = false;            // a 0xFE group continues from the last window

  for (;;) {
    const uint32_t window_start = static_cast<uint32_t>(position);
    size_t n = 0;
    if (platform::Status s = platform::read_exactly(file, window.data(), window.size(), &n);
        !s.ok())
      return fatal_with_reason(source.file_name, s, {source.read_failure_text});
    if (n == 0) break;
    const bool last_window = n < window.size();
    size_t i = 0;
    size_t used = n;
    bool stop = false;

    if (in_open_group) {
      const size_t end = find_byte(window.data(), 0, n, HEADER_END);
      if (end == n) {
        position += static_cast<int64_t>(n);
        if (last_window) break;
        continue;
      }
      in_open_group = false;
      i = end + 1;
    }

    while (i < n) {
      const size_t f = find_byte(window.data(), i, n, RECORD_START);
      if (pending) {
        const size_t z = find_byte(window.data(), i, f, 0);
        if (z < f) {
          RecordSummary done = *pending;
          done.length = window_start + static_cast<uint32_t>(z) - done.start;
          pending.reset();
          ++records;
          out << "\r" << records << " ";
          if (MaybeError e = consumer(done)) return e;
          i = z + 1;
          continue;
        }
      }
      if (f == n) break;
      const size_t header_end = find_byte(window.data(), f, n, HEADER_END);
      if (header_end == n) {
        if (last_window) {
          // A group still open at the end of the file: dropped with any
          // pending record.
          stop = true;
          break;
        }
        if (f > 0) {
          // The header is cut by the window's end: the next window begins
          // with this 0xFE.
          used = f;
          if (platform::Status s = file.seek(position + static_cast<int64_t>(f)); !s.ok())
            return fatal_with_reason(source.file_name, s, {source.read_failure_text});
          break;
        }
        // A group longer than a whole window.
        if (window[1] == TAG_CURRENT) return textbase_error();
        in_open_group = true;
        break;
      }
      if (window[f + 1] == TAG_CURRENT) {
        pending = parse_record_header(std::span<const uint8_t>(window.data(), n), f + 1,
                                      window_start + static_cast<uint32_t>(f));
      }
      i = header_end + 1;
    }
    if (stop) break;
    position += static_cast<int64_t>(used);
    if (last_window && used == n) break;
  }

  out << (records == 0 ? "No " : "") << "text" << (records == 1 ? "" : "s") << " in "
      << source.source_name << ".\n";
  *count = records;
  return std::nullopt;
}

}  // namespace orq::basemend
