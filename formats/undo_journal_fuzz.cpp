// Fuzz harness for the undo journal parse: what it keeps obeys every rule
// of the layout, and encoding what it kept parses back to the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/undo_journal.h"
#include "testing/fuzz_input.h"

using namespace orq::formats;
using orq::testing::fuzz_require;

// Re-encodes each kept file and range while checking it against the layout's rules, then parses
// the re-encoding and compares the two results. All files are written before all ranges, so an
// interleaved journal comes back with its records in another order. That is why the comparison
// goes list by list and not byte by byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput input(data, size);
  if (!input.fits(1000000)) return 0;
  const std::optional<UndoJournal> j = parse_undo_journal(data, size);
  if (!j) return 0;
  fuzz_require(size >= UNDO_HEADER_SIZE && j->files.size() <= UNDO_MAX_FILES);
  std::vector<uint8_t> again = encode_undo_header(j->committed);
  size_t kept_bytes = UNDO_HEADER_SIZE;
  for (size_t i = 0; i < j->files.size(); ++i) {
    const UndoFile& f = j->files[i];
    fuzz_require(f.number == i && is_undo_file_name(f.name));
    const std::vector<uint8_t> record = encode_undo_file(f);
    again.insert(again.end(), record.begin(), record.end());
    kept_bytes += record.size();
  }
  for (const UndoRange& r : j->ranges) {
    fuzz_require(r.file < j->files.size() && !r.old_bytes.empty());
    const uint64_t length_before = j->files[r.file].length_before;
    // The subtraction comes after offset <= length_before is known, so it cannot wrap; a plain
    // offset + size could, near the top of uint64_t.
    fuzz_require(r.offset <= length_before && length_before - r.offset >= r.old_bytes.size());
    const std::vector<uint8_t> record = encode_undo_range(r.file, r.offset, r.old_bytes.data(), r.old_bytes.size());
    again.insert(again.end(), record.begin(), record.end());
    kept_bytes += record.size();
  }
  // The kept records must account for the whole input unless a tail was dropped. With one FILE
  // record named "A", 16 + 19 = 35 bytes: an input of 35 has no tail, one of 36 must report one.
  fuzz_require(kept_bytes <= size && (kept_bytes < size) == j->tail_dropped);
  const std::optional<UndoJournal> back = parse_undo_journal(again.data(), again.size());
  fuzz_require(back.has_value() && !back->tail_dropped && back->committed == j->committed);
  fuzz_require(back->files.size() == j->files.size() && back->ranges.size() == j->ranges.size());
  for (size_t i = 0; i < j->files.size(); ++i) {
    fuzz_require(back->files[i].name == j->files[i].name &&
                 back->files[i].length_before == j->files[i].length_before);
  }
  for (size_t i = 0; i < j->ranges.size(); ++i) {
    fuzz_require(back->ranges[i].file == j->ranges[i].file && back->ranges[i].offset == j->ranges[i].offset &&
                 back->ranges[i].old_bytes == j->ranges[i].old_bytes);
  }
  return 0;
}
