// Fuzz harness for the object container: the directory scan over the input
// as a file, then for every object a whole read, a set decode, a plain copy
// and a renamed copy, each checked against the input bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/byte_order.h"
#include "formats/object_file.h"
#include "formats/object_io.h"
#include "testing/fuzz_input.h"

using namespace orq::formats;
using orq::testing::fuzz_require;
using orq::testing::MemoryFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput fuzz_input(data, size);
  if (!fuzz_input.fits(200000)) return 0;
  const std::span<const uint8_t> input = fuzz_input.bytes();
  MemoryFile in = fuzz_input.file(size % 7 == 3 ? 5 : 0);
  std::vector<ObjectEntry> entries;
  const ObjectIoResult scan = read_object_directory(in, &entries);
  // An in-memory file never fails a read, and the scan never writes.
  fuzz_require(scan.error != ObjectIoError::read_failed && scan.error != ObjectIoError::write_failed &&
               scan.error != ObjectIoError::disk_full);

  int64_t expected_offset = OBJECT_HEADER_SIZE;
  // Runs even when the scan failed, since the entries found before the failure must still be
  // sound.
  for (const ObjectEntry& entry : entries) {
    // Objects lie end to end from offset 5, so an entry starts where the one before it stopped.
    fuzz_require(entry.offset == expected_offset);
    fuzz_require(entry.total_length <= MAX_OBJECT_LENGTH);
    fuzz_require(static_cast<size_t>(entry.offset) + entry.total_length <= size);
    expected_offset += entry.total_length;

    std::vector<uint8_t> object;
    fuzz_require(read_object_bytes(entry, in, &object).ok());
    fuzz_require(std::equal(object.begin(), object.end(), input.begin() + entry.offset));
    uint16_t n = 0;
    fuzz_require(get_u16(object, 0, &n) && size_t{n} + 4 <= object.size() && n <= MAX_NAME_FIELD);

    std::vector<KeyDefinition> defs;
    const SetDecodeError set = decode_set_body(object, size_t{n} + 4, &defs);
    // The body follows the two length words and the name field: with n = 5 it starts at 9.
    // Definition starts are offsets into the whole object, so the count begins there too.
    size_t covered = size_t{n} + 4;
    for (const KeyDefinition& def : defs) {
      fuzz_require(def.start == covered && def.length >= 1);
      fuzz_require(def.start + def.length <= object.size());
      fuzz_require(object[def.start + def.length - 1] == 0);
      covered += def.length;
    }
    // A decode error leaves a tail that belongs to no complete definition, so full coverage is
    // required only on success.
    if (set == SetDecodeError::none) fuzz_require(covered == object.size());

    MemoryFile out;
    fuzz_require(copy_object(entry, in, out).ok());
    fuzz_require(out.data() == object);

    MemoryFile renamed;
    fuzz_require(write_object_header(renamed).ok());
    const ObjectIoResult r = copy_object_renamed(entry, in, renamed, "RENAMED");
    if (r.ok()) {
      std::vector<ObjectEntry> again;
      fuzz_require(read_object_directory(renamed, &again).ok());
      fuzz_require(again.size() == 1 && again[0].name == "RENAMED");
      // The name field changes size, so the comparison starts at the body-length word: n + 2 in
      // the original, and 5 + 2 + 8 = 15 in the new file, "RENAMED" and its zero taking 8 bytes.
      fuzz_require(std::equal(object.begin() + n + 2, object.end(),
                              renamed.data().begin() + OBJECT_HEADER_SIZE + 2 + 8));
    } else {
      // The new name fits its field, so the refusal left is growth past the object limit: 32767
      // bytes with n = 3 would become 32772.
      fuzz_require(r.error == ObjectIoError::malformed);
    }
  }
  // A scan that succeeds stops at an empty window, so its entries must account for the whole
  // input.
  if (scan.ok()) fuzz_require(expected_offset == static_cast<int64_t>(size));
  return 0;
}
