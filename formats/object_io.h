// File-level operations on object files over platform::File: the header
// check, the directory scan, whole-object reads and copies (plain or under a
// new name) and header/object writes; and the same operations over a
// BlockReader and a BlockWriter, for whole-file passes that read and write
// through large blocks. Nothing here prints; callers map an ObjectIoError
// to their own messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/block_reader.h"
#include "formats/block_writer.h"
#include "formats/object_file.h"
#include "platform/file.h"
#include "platform/status.h"

namespace orq::formats {

enum class ObjectIoError {
  none,
  read_failed,      // a read failed with a system error (status says which)
  unexpected_eof,   // the file ended before the bytes that must be there
  write_failed,     // a write failed with a system error (status says which)
  disk_full,        // a write stored fewer bytes than asked
  not_valid,        // the first three bytes are not "ORQ"
  refused_version,  // a format version other than 0x0101
  malformed,        // an object that breaks the container's limits (detail says how)
};

struct ObjectIoResult {
  ObjectIoError error = ObjectIoError::none;
  platform::Status status;  // the system error of read_failed / write_failed / seek
  std::string detail;       // what was wrong, for malformed and unexpected_eof

  bool ok() const { return error == ObjectIoError::none; }
};

// Reads exactly five bytes at the current position and checks them. A file
// shorter than five bytes is unexpected_eof.
ObjectIoResult read_object_header(platform::File& in);

// Seeks to 0, checks the header, then scans the objects: a window of up to
// 260 bytes at each object, until a read returns no byte. An object whose
// window is cut short, or whose body runs past the end of the file, is
// unexpected_eof; one that breaks the name or length limits is malformed.
// On failure *out holds the entries read before the failure.
ObjectIoResult read_object_directory(platform::File& in, std::vector<ObjectEntry>* out);

// Appends the entry's object unchanged, in chunks of at most 4096 bytes.
ObjectIoResult copy_object(const ObjectEntry& entry, platform::File& in, platform::File& out);

// Appends the entry's object with its name field replaced by `new_name` (and
// N by its length plus one); body-length word and body unchanged. Malformed
// (nothing written) when the new name field would exceed 256 bytes or the
// renamed object 32767 bytes.
ObjectIoResult copy_object_renamed(const ObjectEntry& entry, platform::File& in,
                                   platform::File& out, std::string_view new_name);

// Reads the whole object (total_length bytes from its offset) into *out.
ObjectIoResult read_object_bytes(const ObjectEntry& entry, platform::File& in,
                                 std::vector<uint8_t>* out);

// Writes "ORQ", 1, 1 at the current position.
ObjectIoResult write_object_header(platform::File& out);

// Writes one object (N, name, zero, M, body) at the current position;
// malformed (nothing written) when the name field would exceed 256 bytes or
// the object 32767 bytes, so that every object written can be read back.
ObjectIoResult write_object(platform::File& out, std::string_view name,
                            std::span<const uint8_t> body);

// Writes bytes, mapping a short count to disk_full and a system error to
// write_failed.
ObjectIoResult write_all(platform::File& out, std::span<const uint8_t> bytes);

// The operations above over buffered input and output. Results, errors and
// the bytes written are those of the File versions; only the system calls
// differ: reads come from blocks in memory, and what is appended reaches
// the file when a block fills or at flush_output. A failed write is
// reported by the append or flush that made it.
ObjectIoResult read_object_directory(BlockReader& in, std::vector<ObjectEntry>* out);
ObjectIoResult copy_object(const ObjectEntry& entry, BlockReader& in, BlockWriter& out);
ObjectIoResult copy_object_renamed(const ObjectEntry& entry, BlockReader& in, BlockWriter& out,
                                   std::string_view new_name);
ObjectIoResult read_object_bytes(const ObjectEntry& entry, BlockReader& in,
                                 std::vector<uint8_t>* out);
ObjectIoResult write_object_header(BlockWriter& out);
ObjectIoResult write_object(BlockWriter& out, std::string_view name,
                            std::span<const uint8_t> body);
ObjectIoResult write_all(BlockWriter& out, std::span<const uint8_t> bytes);
// Writes what waits in the output's block.
ObjectIoResult flush_output(BlockWriter& out);

}  // namespace orq::formats
