// FuzzInput: how every fuzz harness takes the bytes libFuzzer (or the seed
// replay) hands it. A harness may skip inputs beyond a size limit, take
// leading bytes that steer it, and then opens the rest as what the code
// under test reads: a byte span or vector, an in-memory File, or several
// files written into a scratch directory. fuzz_require turns a failed
// property into a finding.
//
// Several files travel in one input as consecutive pieces, each a 16-bit
// little-endian length and that many bytes; a length beyond the input takes
// what is left, and files the input does not reach are empty. Example, two
// files: 02 00 'a' 'b' 05 00 'c' -> "ab" and "c".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "testing/memory_file.h"
#include "testing/scratch_dir.h"

namespace orq::testing {

// Ends the process with abort() when `condition` is false, so the fuzzer
// (or the replay test) reports the input.
void fuzz_require(bool condition);

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }
  size_t size() const { return rest_.size(); }
  // Whether the input is at most `limit` bytes long (longer ones are
  // skipped by harnesses whose work grows with the input).
  bool fits(size_t limit) const { return rest_.size() <= limit; }
  // Takes the first byte off the input; 0 when it is empty.
  uint8_t take_byte();

  std::span<const uint8_t> bytes() const { return rest_; }
  std::vector<uint8_t> vector() const { return {rest_.begin(), rest_.end()}; }
  // The input as an in-memory file whose reads return at most `max_read`
  // bytes each (0: no limit).
  MemoryFile file(size_t max_read = 0) const;
  // The input as `count` files (see the layout above).
  std::vector<std::vector<uint8_t>> split(size_t count) const;
  // The files of split(names.size()) written into `dir` under `names`.
  void write_files(const ScratchDir& dir, std::span<const char* const> names) const;

 private:
  std::span<const uint8_t> rest_;
};

// A seed holding `files` in the layout FuzzInput::split reads; a file
// longer than 65535 bytes is cut to that length.
std::string join_fuzz_files(std::span<const std::vector<uint8_t>> files);

}  // namespace orq::testing
