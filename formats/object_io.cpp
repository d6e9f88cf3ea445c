// Object file operations over platform::File: header check, directory scan,
// whole-object reads, copies and writes, each read and write checked.
#include "formats/object_io.h"

#include <algorithm>
#include <array>
#include <limits>

#include "formats/byte_order.h"

namespace orq::formats {
namespace {

// Moves whole objects between platform::File streams and turns low-level statuses into
// ObjectIoResult values. A directory scan yields entries whose offset and total_length then drive
// the reads and copies. Those seek the input themselves but write at the output's current
// position, so a caller building a file writes the header first. Exact-size reads go through
// read_all and writes through write_all, which keeps the mapping of short counts in one place. A
// copy that fails midway leaves the bytes already written in the output.
ObjectIoResult failure(ObjectIoError error, platform::Status status = {},
                       std::string detail = {}) {
  return ObjectIoResult{error, status, std::move(detail)};
}

std::string at_offset(int64_t offset) { return " at offset " + std::to_string(offset); }

ObjectIoResult seek_input(platform::File& in, int64_t offset) {
  const platform::Status status = in.seek(offset);
  if (!status.ok()) return failure(ObjectIoError::read_failed, status);
  return {};
}

// Reads exactly n bytes; the file ending sooner is unexpected_eof.
ObjectIoResult read_all(platform::File& in, uint8_t* buf, size_t n) {
  size_t got = 0;
  const platform::Status status = platform::read_exactly(in, buf, n, &got);
  if (!status.ok()) return failure(ObjectIoError::read_failed, status);
  // With the status already known to be good, a short count can only mean that the file ended.
  if (got < n) return failure(ObjectIoError::unexpected_eof);
  return {};
}

// Copies `remaining` bytes from the input's position to the output.
ObjectIoResult copy_bytes(platform::File& in, platform::File& out, size_t remaining) {
  std::array<uint8_t, OBJECT_COPY_CHUNK> chunk;
  while (remaining > 0) {
    // An object of 10008 bytes goes out as 4096, 4096 and 1816.
    const size_t n = std::min(remaining, chunk.size());
    if (ObjectIoResult r = read_all(in, chunk.data(), n); !r.ok()) return r;
    if (ObjectIoResult r = write_all(out, std::span(chunk.data(), n)); !r.ok()) return r;
    remaining -= n;
  }
  return {};
}

}  // namespace

ObjectIoResult write_all(platform::File& out, std::span<const uint8_t> bytes) {
  const platform::WriteResult result = platform::write_exactly(out, bytes.data(), bytes.size());
  // Tested before the status, so a short write counts as disk_full even when a system error came
  // with it.
  if (result.short_count) return failure(ObjectIoError::disk_full, result.status);
  if (!result.status.ok()) return failure(ObjectIoError::write_failed, result.status);
  return {};
}

ObjectIoResult read_object_header(platform::File& in) {
  std::array<uint8_t, OBJECT_HEADER_SIZE> header;
  if (ObjectIoResult r = read_all(in, header.data(), header.size()); !r.ok()) {
    // Only the early end gets this text; a read_failed result passes on with its status untouched.
    if (r.error == ObjectIoError::unexpected_eof) r.detail = "file shorter than its header";
    return r;
  }
  switch (check_object_header(header)) {
    case ObjectHeaderVerdict::ok: return {};
    case ObjectHeaderVerdict::too_short: return failure(ObjectIoError::unexpected_eof);
    case ObjectHeaderVerdict::bad_magic: return failure(ObjectIoError::not_valid);
    case ObjectHeaderVerdict::refused_version: return failure(ObjectIoError::refused_version);
  }
  // A verdict that matches no case is refused rather than passed.
  return failure(ObjectIoError::not_valid);
}

ObjectIoResult read_object_directory(platform::File& in, std::vector<ObjectEntry>* out) {
  // Cleared before any I/O, so after a failure the vector holds entries of this scan alone.
  out->clear();
  if (ObjectIoResult r = seek_input(in, 0); !r.ok()) return r;
  if (ObjectIoResult r = read_object_header(in); !r.ok()) return r;
  int64_t file_size = 0;
  if (platform::Status status = in.length(&file_size); !status.ok()) {
    return failure(ObjectIoError::read_failed, status);
  }
  std::array<uint8_t, SCAN_WINDOW> window;
  int64_t pos = OBJECT_HEADER_SIZE;
  for (;;) {
    // The window rarely ends where the object does, so each pass sets the position anew.
    if (ObjectIoResult r = seek_input(in, pos); !r.ok()) return r;
    size_t got = 0;
    // Not read_all: a short count is normal here, since the last object may be smaller than the
    // window.
    const platform::Status status = platform::read_exactly(in, window.data(), window.size(), &got);
    if (!status.ok()) return failure(ObjectIoError::read_failed, status);
    // The one successful end is a read that finds nothing exactly at an object boundary; a single
    // stray byte goes on to the decoder.
    if (got == 0) return {};
    // Must precede the narrowing cast to int32_t below; offset 2147483648 is the first one
    // refused.
    if (pos > std::numeric_limits<int32_t>::max()) {
      return failure(ObjectIoError::malformed, {}, "object" + at_offset(pos) + " beyond 2 GiB");
    }
    ObjectEntry entry;
    const ObjectScanError error =
        decode_scan_window(std::span(window.data(), got), static_cast<int32_t>(pos), &entry);
    if (error == ObjectScanError::cut_short) {
      return failure(ObjectIoError::unexpected_eof, {},
                     object_scan_error_text(error) + at_offset(pos));
    }
    if (error != ObjectScanError::none) {
      return failure(ObjectIoError::malformed, {}, object_scan_error_text(error) + at_offset(pos));
    }
    // The window need not reach the end of the body, so the length is checked against the file
    // size. An object ending exactly at file_size passes.
    if (pos + entry.total_length > file_size) {
      return failure(ObjectIoError::unexpected_eof, {},
                     "object" + at_offset(pos) + " runs past the end of the file");
    }
    // total_length includes both length words, so the sum is the offset of the next object's N.
    pos += entry.total_length;
    out->push_back(std::move(entry));
  }
}

ObjectIoResult read_object_bytes(const ObjectEntry& entry, platform::File& in,
                                 std::vector<uint8_t>* out) {
  // On failure *out keeps this full size, so its size does not tell how much was read.
  out->assign(entry.total_length, 0);
  if (ObjectIoResult r = seek_input(in, entry.offset); !r.ok()) return r;
  return read_all(in, out->data(), out->size());
}

ObjectIoResult copy_object(const ObjectEntry& entry, platform::File& in, platform::File& out) {
  if (ObjectIoResult r = seek_input(in, entry.offset); !r.ok()) return r;
  return copy_bytes(in, out, entry.total_length);
}

// Replaces N and the name inside the first chunk and streams the rest as read. Renaming "KEYS" (N
// 5, total 15) to "X" gives new_field 2 and new_total 12: a head of 4 bytes, then the 8 bytes
// behind the old name.
ObjectIoResult copy_object_renamed(const ObjectEntry& entry, platform::File& in,
                                   platform::File& out, std::string_view new_name) {
  const size_t new_field = new_name.size() + 1;
  if (new_field > MAX_NAME_FIELD) {
    return failure(ObjectIoError::malformed, {}, "new name longer than its field allows");
  }
  if (ObjectIoResult r = seek_input(in, entry.offset); !r.ok()) return r;
  std::array<uint8_t, OBJECT_COPY_CHUNK> chunk;
  const size_t first = std::min<size_t>(entry.total_length, chunk.size());
  if (ObjectIoResult r = read_all(in, chunk.data(), first); !r.ok()) return r;
  uint16_t n = 0;
  // N is read again from the file and may differ from the entry. These bounds keep the unsigned
  // subtractions for new_total and rest_of_chunk from wrapping.
  if (!get_u16(std::span(chunk.data(), first), 0, &n) || size_t{n} + 4 > entry.total_length ||
      size_t{n} + 2 > first) {
    return failure(ObjectIoError::malformed, {},
                   "name field disagrees with the directory" + at_offset(entry.offset));
  }
  const size_t new_total = size_t{entry.total_length} - n + new_field;
  // Checked before the first write, so a refusal leaves the output untouched.
  if (new_total > MAX_OBJECT_LENGTH) {
    return failure(ObjectIoError::malformed, {}, "renamed object longer than 32767 bytes");
  }
  std::vector<uint8_t> head;
  put_u16(head, static_cast<uint16_t>(new_field));
  head.insert(head.end(), new_name.begin(), new_name.end());
  head.push_back(0);
  if (ObjectIoResult r = write_all(out, head); !r.ok()) return r;
  const size_t rest_of_chunk = first - (size_t{n} + 2);
  if (ObjectIoResult r = write_all(out, std::span(chunk.data() + n + 2, rest_of_chunk)); !r.ok()) {
    return r;
  }
  // For an object that fits in one chunk this count is zero and nothing more is read.
  return copy_bytes(in, out, entry.total_length - first);
}

ObjectIoResult write_object_header(platform::File& out) {
  const auto header = encode_object_header();
  return write_all(out, header);
}

ObjectIoResult write_object(platform::File& out, std::string_view name,
                            std::span<const uint8_t> body) {
  // The 4 stands for the two length words. A one-letter name with a body of 32762 bytes makes 2 +
  // 32762 + 4 = 32768, one too many.
  if (name.size() + 1 > MAX_NAME_FIELD || name.size() + 1 + body.size() + 4 > MAX_OBJECT_LENGTH) {
    return failure(ObjectIoError::malformed, {}, "object longer than the container allows");
  }
  std::vector<uint8_t> bytes;
  append_object(bytes, name, body);
  return write_all(out, bytes);
}

}  // namespace orq::formats
