// Object file operations over platform::File and over a BlockReader and
// BlockWriter: header check, directory scan, whole-object reads, copies and
// writes, each read and write checked.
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

// The verdict on the header bytes read (fewer than five: the file ended).
ObjectIoResult checked_header(std::span<const uint8_t> header) {
  if (header.size() < OBJECT_HEADER_SIZE) {
    return failure(ObjectIoError::unexpected_eof, {}, "file shorter than its header");
  }
  switch (check_object_header(header)) {
    case ObjectHeaderVerdict::ok: return {};
    case ObjectHeaderVerdict::too_short: return failure(ObjectIoError::unexpected_eof);
    case ObjectHeaderVerdict::bad_magic: return failure(ObjectIoError::not_valid);
    case ObjectHeaderVerdict::refused_version: return failure(ObjectIoError::refused_version);
  }
  return failure(ObjectIoError::not_valid);
}

// The scan's reads from a File as they have always been made: a seek to the
// place, then read-exactly into a window of its own.
struct FileWindows {
  platform::File& file;
  std::array<uint8_t, SCAN_WINDOW> window;

  platform::Status read(int64_t offset, size_t n, std::span<const uint8_t>* out) {
    *out = {};
    if (platform::Status status = file.seek(offset); !status.ok()) return status;
    size_t got = 0;
    const platform::Status status = platform::read_exactly(file, window.data(), n, &got);
    *out = std::span(window.data(), got);
    return status;
  }
  platform::Status length(int64_t* size) { return file.length(size); }
};

// The scan's reads through a BlockReader: the window is looked at in the
// block, or copied out when the block is smaller than a window.
struct BlockWindows {
  BlockReader& reader;
  std::array<uint8_t, SCAN_WINDOW> window;

  platform::Status read(int64_t offset, size_t n, std::span<const uint8_t>* out) {
    if (n <= reader.block_size()) return reader.view(offset, n, out);
    size_t got = 0;
    const platform::Status status = reader.read_at(offset, window.data(), n, &got);
    *out = std::span(window.data(), got);
    return status;
  }
  platform::Status length(int64_t* size) { return reader.length(size); }
};

// Before the directory's storage grows, makes room for as many entries as
// the file seems to hold going by the objects scanned so far (at most 64
// times as many as now), so that a large directory is not copied over and
// over while it grows.
void reserve_ahead(std::vector<ObjectEntry>* out, int64_t scanned_bytes, int64_t file_size) {
  const size_t count = out->size();
  if (count < 64 || scanned_bytes <= 0) return;  // too few objects to go by
  const double per_object = static_cast<double>(scanned_bytes) / static_cast<double>(count);
  const double expected = static_cast<double>(file_size - OBJECT_HEADER_SIZE) / per_object;
  const size_t wanted = std::min(static_cast<size_t>(expected * 1.1) + 1, count * 64);
  if (wanted > count) out->reserve(wanted);
}

// The directory scan over an input that reads at an offset (FileWindows or
// BlockReader): the header, the file's length, then one window of up to
// 260 bytes at each object until a window is empty.
template <typename Input>
ObjectIoResult scan_directory(Input& in, std::vector<ObjectEntry>* out) {
  out->clear();
  std::span<const uint8_t> window;
  platform::Status status = in.read(0, OBJECT_HEADER_SIZE, &window);
  if (!status.ok()) return failure(ObjectIoError::read_failed, status);
  if (ObjectIoResult r = checked_header(window); !r.ok()) return r;
  int64_t file_size = 0;
  if (status = in.length(&file_size); !status.ok()) return failure(ObjectIoError::read_failed, status);
  int64_t pos = OBJECT_HEADER_SIZE;
  for (;;) {
    status = in.read(pos, SCAN_WINDOW, &window);
    if (!status.ok()) return failure(ObjectIoError::read_failed, status);
    if (window.empty()) return {};
    if (pos > std::numeric_limits<int32_t>::max()) {
      return failure(ObjectIoError::malformed, {}, "object" + at_offset(pos) + " beyond 2 GiB");
    }
    ObjectEntry entry;
    const ObjectScanError error = decode_scan_window(window, static_cast<int32_t>(pos), &entry);
    if (error == ObjectScanError::cut_short) {
      return failure(ObjectIoError::unexpected_eof, {},
                     object_scan_error_text(error) + at_offset(pos));
    }
    if (error != ObjectScanError::none) {
      return failure(ObjectIoError::malformed, {}, object_scan_error_text(error) + at_offset(pos));
    }
    if (pos + entry.total_length > file_size) {
      return failure(ObjectIoError::unexpected_eof, {},
                     "object" + at_offset(pos) + " runs past the end of the file");
    }
    if (out->size() == out->capacity()) {
      reserve_ahead(out, pos - static_cast<int64_t>(OBJECT_HEADER_SIZE), file_size);
    }
    pos += entry.total_length;
    out->push_back(std::move(entry));
  }
}

ObjectIoResult written(const platform::WriteResult& result) {
  if (result.short_count) return failure(ObjectIoError::disk_full, result.status);
  if (!result.status.ok()) return failure(ObjectIoError::write_failed, result.status);
  return {};
}

// Reads exactly n bytes at `offset` through the reader; the file ending
// sooner is unexpected_eof.
ObjectIoResult read_all(BlockReader& in, int64_t offset, uint8_t* buf, size_t n) {
  size_t got = 0;
  const platform::Status status = in.read_at(offset, buf, n, &got);
  if (!status.ok()) return failure(ObjectIoError::read_failed, status);
  if (got < n) return failure(ObjectIoError::unexpected_eof);
  return {};
}

// Copies `n` bytes from `offset` on to the output in chunks of at most
// 4096 bytes, each read whole before it is written (a file that ends early
// writes no part of the chunk it ends in). A chunk is looked at in the
// reader's block, or copied out when the block is smaller.
ObjectIoResult copy_bytes(BlockReader& in, int64_t offset, BlockWriter& out, size_t n) {
  std::array<uint8_t, OBJECT_COPY_CHUNK> chunk;
  while (n > 0) {
    const size_t part = std::min(n, chunk.size());
    std::span<const uint8_t> piece;
    if (part <= in.block_size()) {
      if (platform::Status status = in.view(offset, part, &piece); !status.ok()) {
        return failure(ObjectIoError::read_failed, status);
      }
      if (piece.size() < part) return failure(ObjectIoError::unexpected_eof);
    } else {
      if (ObjectIoResult r = read_all(in, offset, chunk.data(), part); !r.ok()) return r;
      piece = std::span(chunk.data(), part);
    }
    if (ObjectIoResult r = written(out.append(piece)); !r.ok()) return r;
    offset += static_cast<int64_t>(part);
    n -= part;
  }
  return {};
}

// The name field and body-length word of a renamed copy, after the checks
// that the copy would be readable; nothing when it would not (malformed).
ObjectIoResult renamed_head(const ObjectEntry& entry, std::span<const uint8_t> first_chunk,
                            std::string_view new_name, std::vector<uint8_t>* head,
                            size_t* old_field) {
  const size_t new_field = new_name.size() + 1;
  uint16_t n = 0;
  if (!get_u16(first_chunk, 0, &n) || size_t{n} + 4 > entry.total_length ||
      size_t{n} + 2 > first_chunk.size()) {
    return failure(ObjectIoError::malformed, {},
                   "name field disagrees with the directory" + at_offset(entry.offset));
  }
  const size_t new_total = size_t{entry.total_length} - n + new_field;
  if (new_total > MAX_OBJECT_LENGTH) {
    return failure(ObjectIoError::malformed, {}, "renamed object longer than 32767 bytes");
  }
  head->clear();
  put_u16(*head, static_cast<uint16_t>(new_field));
  head->insert(head->end(), new_name.begin(), new_name.end());
  head->push_back(0);
  *old_field = n;
  return {};
}

}  // namespace

ObjectIoResult write_all(platform::File& out, std::span<const uint8_t> bytes) {
  return written(platform::write_exactly(out, bytes.data(), bytes.size()));
}

ObjectIoResult read_object_header(platform::File& in) {
  std::array<uint8_t, OBJECT_HEADER_SIZE> header;
  size_t got = 0;
  const platform::Status status = platform::read_exactly(in, header.data(), header.size(), &got);
  if (!status.ok()) return failure(ObjectIoError::read_failed, status);
  return checked_header(std::span(header.data(), got));
}

ObjectIoResult read_object_directory(platform::File& in, std::vector<ObjectEntry>* out) {
  FileWindows windows{in, {}};
  return scan_directory(windows, out);
}

ObjectIoResult read_object_directory(BlockReader& in, std::vector<ObjectEntry>* out) {
  BlockWindows windows{in, {}};
  return scan_directory(windows, out);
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

ObjectIoResult copy_object_renamed(const ObjectEntry& entry, platform::File& in,
                                   platform::File& out, std::string_view new_name) {
  if (new_name.size() + 1 > MAX_NAME_FIELD) {
    return failure(ObjectIoError::malformed, {}, "new name longer than its field allows");
  }
  if (ObjectIoResult r = seek_input(in, entry.offset); !r.ok()) return r;
  std::array<uint8_t, OBJECT_COPY_CHUNK> chunk;
  const size_t first = std::min<size_t>(entry.total_length, chunk.size());
  if (ObjectIoResult r = read_all(in, chunk.data(), first); !r.ok()) return r;
  std::vector<uint8_t> head;
  size_t n = 0;
  if (ObjectIoResult r = renamed_head(entry, std::span(chunk.data(), first), new_name, &head, &n);
      !r.ok()) {
    return r;
  }
  if (ObjectIoResult r = write_all(out, head); !r.ok()) return r;
  if (ObjectIoResult r = write_all(out, std::span(chunk.data() + n + 2, first - (n + 2))); !r.ok()) {
    return r;
  }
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

ObjectIoResult read_object_bytes(const ObjectEntry& entry, BlockReader& in,
                                 std::vector<uint8_t>* out) {
  out->assign(entry.total_length, 0);
  return read_all(in, entry.offset, out->data(), out->size());
}

ObjectIoResult copy_object(const ObjectEntry& entry, BlockReader& in, BlockWriter& out) {
  return copy_bytes(in, entry.offset, out, entry.total_length);
}

ObjectIoResult copy_object_renamed(const ObjectEntry& entry, BlockReader& in, BlockWriter& out,
                                   std::string_view new_name) {
  if (new_name.size() + 1 > MAX_NAME_FIELD) {
    return failure(ObjectIoError::malformed, {}, "new name longer than its field allows");
  }
  std::array<uint8_t, OBJECT_COPY_CHUNK> chunk;
  const size_t first = std::min<size_t>(entry.total_length, chunk.size());
  if (ObjectIoResult r = read_all(in, entry.offset, chunk.data(), first); !r.ok()) return r;
  std::vector<uint8_t> head;
  size_t n = 0;
  if (ObjectIoResult r = renamed_head(entry, std::span(chunk.data(), first), new_name, &head, &n);
      !r.ok()) {
    return r;
  }
  if (ObjectIoResult r = write_all(out, head); !r.ok()) return r;
  if (ObjectIoResult r = write_all(out, std::span(chunk.data() + n + 2, first - (n + 2))); !r.ok()) {
    return r;
  }
  return copy_bytes(in, entry.offset + static_cast<int64_t>(first), out, entry.total_length - first);
}

ObjectIoResult write_object_header(BlockWriter& out) {
  const auto header = encode_object_header();
  return write_all(out, header);
}

ObjectIoResult write_object(BlockWriter& out, std::string_view name,
                            std::span<const uint8_t> body) {
  if (name.size() + 1 > MAX_NAME_FIELD || name.size() + 1 + body.size() + 4 > MAX_OBJECT_LENGTH) {
    return failure(ObjectIoError::malformed, {}, "object longer than the container allows");
  }
  std::array<uint8_t, 2> name_field;
  store_u16(name_field.data(), static_cast<uint16_t>(name.size() + 1));
  std::array<uint8_t, 3> zero_and_body_length = {};
  store_u16(zero_and_body_length.data() + 1, static_cast<uint16_t>(body.size()));
  const auto* name_bytes = reinterpret_cast<const uint8_t*>(name.data());
  if (ObjectIoResult r = write_all(out, name_field); !r.ok()) return r;
  if (ObjectIoResult r = write_all(out, std::span(name_bytes, name.size())); !r.ok()) return r;
  if (ObjectIoResult r = write_all(out, zero_and_body_length); !r.ok()) return r;
  return write_all(out, body);
}

ObjectIoResult write_all(BlockWriter& out, std::span<const uint8_t> bytes) {
  return written(out.append(bytes));
}

ObjectIoResult flush_output(BlockWriter& out) { return written(out.flush()); }

}  // namespace orq::formats
