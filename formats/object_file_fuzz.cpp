// Fuzz harness for the object container: the directory scan over the input
// as a file, then for every object a whole read, a set decode, a plain copy
// and a renamed copy, each checked against the input bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/byte_order.h"
#include "formats/object_file.h"
#include "formats/object_io.h"
#include "testing/memory_file.h"

using namespace orq::formats;
using orq::testing::MemoryFile;

namespace {
// Runs one input through the container's reading and copying code and aborts at the first broken
// rule, which the fuzzer reports as a crash. The directory scan supplies the entries, and each is
// read, decoded and copied, with the bytes read first as the reference for the later steps.
// Entries are checked even when the scan ended in an error.
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  const std::span<const uint8_t> input(data, size);
  MemoryFile in(input);
  // The choice depends on the input size alone, so a failing input takes the same path when
  // replayed.
  in.set_max_read(size % 7 == 3 ? 5 : 0);
  std::vector<ObjectEntry> entries;
  const ObjectIoResult scan = read_object_directory(in, &entries);
  // An in-memory file never fails a read, and the scan never writes.
  require(scan.error != ObjectIoError::read_failed && scan.error != ObjectIoError::write_failed &&
          scan.error != ObjectIoError::disk_full);

  int64_t expected_offset = OBJECT_HEADER_SIZE;
  for (const ObjectEntry& entry : entries) {
    require(entry.offset == expected_offset);
    require(entry.total_length <= MAX_OBJECT_LENGTH);
    require(static_cast<size_t>(entry.offset) + entry.total_length <= size);
    expected_offset += entry.total_length;

    std::vector<uint8_t> object;
    require(read_object_bytes(entry, in, &object).ok());
    require(std::equal(object.begin(), object.end(), input.begin() + entry.offset));
    uint16_t n = 0;
    require(get_u16(object, 0, &n) && size_t{n} + 4 <= object.size() && n <= MAX_NAME_FIELD);

    std::vector<KeyDefinition> defs;
    // The body begins after the two length words and the name field, at 2 + N + 2.
    const SetDecodeError set = decode_set_body(object, size_t{n} + 4, &defs);
    size_t covered = size_t{n} + 4;
    for (const KeyDefinition& def : defs) {
      require(def.start == covered && def.length >= 1);
      require(def.start + def.length <= object.size());
      require(object[def.start + def.length - 1] == 0);
      covered += def.length;
    }
    // After a decode error the definitions cover only the part before the faulty one, so full
    // coverage is required only on success.
    if (set == SetDecodeError::none) require(covered == object.size());

    MemoryFile out;
    require(copy_object(entry, in, out).ok());
    require(out.data() == object);

    MemoryFile renamed;
    require(write_object_header(renamed).ok());
    const ObjectIoResult r = copy_object_renamed(entry, in, renamed, "RENAMED");
    if (r.ok()) {
      std::vector<ObjectEntry> again;
      require(read_object_directory(renamed, &again).ok());
      require(again.size() == 1 && again[0].name == "RENAMED");
      // Everything from the body-length word on must survive the renaming. In the new file it
      // follows the header, a 2-byte name length and the 8 bytes of "RENAMED" with its zero.
      require(std::equal(object.begin() + n + 2, object.end(),
                         renamed.data().begin() + OBJECT_HEADER_SIZE + 2 + 8));
    } else {
      require(r.error == ObjectIoError::malformed);
    }
  }
  if (scan.ok()) require(expected_offset == static_cast<int64_t>(size));
  return 0;
}
