// The record scanner over 4096-byte windows, served from large blocks.
#include "basemend/record_scanner.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <span>

#include "basemend/block_reader.h"

namespace orq::basemend {

namespace {

// Index of the first `value` in [from, to), or `to`.
size_t find_byte(const uint8_t* window, size_t from, size_t to, uint8_t value) {
  if (from >= to) return to;
  const void* found = std::memchr(window + from, value, to - from);
  return found == nullptr ? to : static_cast<size_t>(static_cast<const uint8_t*>(found) - window);
}

// Everything the scan carries from one window to the next.
struct Scan {
  Scan(platform::File& f, const ScanSource& s, std::ostream& o, const RecordConsumer& c)
      : reader(f), source(s), out(o), consumer(c) {}

  BlockReader reader;
  const ScanSource& source;
  std::ostream& out;
  const RecordConsumer& consumer;
  const uint8_t* window = nullptr;  // the window's bytes, in the reader's block
  int64_t position = 0;             // file offset of the window's first byte
  size_t n = 0;                     // bytes in the window
  uint32_t records = 0;
  std::optional<RecordSummary> pending;  // set while in the body of a record
  bool in_open_group = false;            // a 0xFE group continues from the last window
  FieldWalk open_group_walk;             // its field walk, when it lies in a record's body

  uint32_t window_start() const { return static_cast<uint32_t>(position); }
  bool last_window() const { return n < SCAN_WINDOW; }
};

// How a window ends: the scan goes on behind its first `used` bytes, or
// stops (a group still open at the end of the file).
struct WindowEnd {
  size_t used = 0;
  bool end_of_scan = false;
};

MaybeError read_failure(const Scan& scan, platform::Status status) {
  return fatal_with_reason(scan.source.file_name, status, {scan.source.read_failure_text});
}

MaybeError read_window(Scan& scan) {
  std::span<const uint8_t> bytes;
  if (platform::Status s = scan.reader.view(scan.position, SCAN_WINDOW, &bytes); !s.ok())
    return read_failure(scan, s);
  scan.window = bytes.data();
  scan.n = bytes.size();
  return std::nullopt;
}

// A group open from the last window ends at the window's first 0xFF; *i
// receives the index behind it, or n while the group goes on. A group in
// the body of a record is walked field by field as it passes and must end
// as a sound group does.
MaybeError pass_open_group(Scan& scan, size_t* i) {
  const size_t end = find_byte(scan.window, 0, scan.n, HEADER_END);
  if (scan.pending) walk_fields(scan.open_group_walk, std::span(scan.window, end));
  if (end == scan.n) {
    *i = scan.n;
    return std::nullopt;
  }
  scan.in_open_group = false;
  *i = end + 1;
  if (scan.pending && !walk_ends_at_end_mark(scan.open_group_walk)) return textbase_error();
  return std::nullopt;
}

// The pending record ends at the zero byte at index z.
MaybeError complete_record(Scan& scan, size_t z) {
  RecordSummary done = *scan.pending;
  done.length = scan.window_start() + static_cast<uint32_t>(z) - done.start;
  scan.pending.reset();
  ++scan.records;
  // "\r<count> " in one piece: it is printed for every record.
  char progress[16] = "\r";
  char* end = std::to_chars(progress + 1, progress + sizeof progress - 1, scan.records).ptr;
  *end++ = ' ';
  scan.out.write(progress, end - progress);
  return scan.consumer(done);
}

// The group from the 0xFE at f through the 0xFF at `end`: the header of a
// current record starts a new pending record, a field group of its body
// is passed over; either must be sound. Groups outside current records
// (previous and retired versions, free space) are passed over unread.
MaybeError take_group(Scan& scan, size_t f, size_t end) {
  const std::span<const uint8_t> group(scan.window + f, end - f + 1);
  if (scan.window[f + 1] == TAG_CURRENT) {
    if (!header_is_sound(group)) return textbase_error();
    scan.pending = parse_record_header(group, 1, scan.window_start() + static_cast<uint32_t>(f));
    return std::nullopt;
  }
  if (scan.pending && !group_is_sound(group)) return textbase_error();
  return std::nullopt;
}

// The group from the 0xFE at f has no 0xFF in the window.
MaybeError cut_group(Scan& scan, size_t f, WindowEnd* how) {
  if (scan.last_window()) {
    // A group still open at the end of the file: dropped with any pending
    // record.
    how->end_of_scan = true;
    return std::nullopt;
  }
  if (f > 0) {
    // The header is cut by the window's end: the next window begins with
    // this 0xFE.
    how->used = f;
    return std::nullopt;
  }
  // A group longer than a whole window.
  if (scan.window[1] == TAG_CURRENT) return textbase_error();
  scan.in_open_group = true;
  scan.open_group_walk = FieldWalk{};
  if (scan.pending)
    walk_fields(scan.open_group_walk, std::span(scan.window + 1, scan.n - 1));
  return std::nullopt;
}

// Scans the window from index i: completes the pending record at its
// terminator, takes every group that ends in the window, and decides how
// the window ends.
MaybeError scan_window(Scan& scan, size_t i, WindowEnd* how) {
  const uint8_t* window = scan.window;
  how->used = scan.n;
  size_t f = 0;  // the first 0xFE at or after i, once looked for
  bool f_known = false;
  while (i < scan.n) {
    // A record completed before f leaves f the first 0xFE after it.
    if (!f_known || f < i) f = find_byte(window, i, scan.n, RECORD_START);
    f_known = true;
    if (scan.pending) {
      const size_t z = find_byte(window, i, f, 0);
      if (z < f) {
        if (MaybeError e = complete_record(scan, z)) return e;
        i = z + 1;
        continue;
      }
    }
    if (f == scan.n) break;
    const size_t end = find_byte(window, f, scan.n, HEADER_END);
    if (end == scan.n) return cut_group(scan, f, how);
    if (MaybeError e = take_group(scan, f, end)) return e;
    i = end + 1;
  }
  return std::nullopt;
}

void print_closing_line(const Scan& scan) {
  scan.out << (scan.records == 0 ? "No " : "") << "text" << (scan.records == 1 ? "" : "s")
           << " in " << scan.source.source_name << ".\n";
}

}  // namespace

MaybeError scan_text_file(platform::File& file, const ScanSource& source, std::ostream& out,
                          const RecordConsumer& consumer, uint32_t* count) {
  Scan scan(file, source, out, consumer);
  if (platform::Status s = file.position(&scan.position); !s.ok()) return read_failure(scan, s);
  for (;;) {
    if (MaybeError e = read_window(scan)) return e;
    if (scan.n == 0) break;
    size_t i = 0;
    if (scan.in_open_group) {
      if (MaybeError e = pass_open_group(scan, &i)) return e;
    }
    WindowEnd how{scan.n, false};
    if (!scan.in_open_group) {
      if (MaybeError e = scan_window(scan, i, &how)) return e;
    }
    if (how.end_of_scan) break;
    scan.position += static_cast<int64_t>(how.used);
    if (scan.last_window()) break;
  }
  print_closing_line(scan);
  *count = scan.records;
  return std::nullopt;
}

}  // namespace orq::basemend
