// FuzzInput: the fuzz bytes opened as span, file or scratch files.
#include "testing/fuzz_input.h"

#include <cstdlib>

namespace orq::testing {

// Hands out the bytes still left in `rest_`, a view of the caller's buffer, which must outlive the
// FuzzInput. Only take_byte moves that view, so steering bytes come off first, and file, split and
// write_files then start at the same place without using anything up.
void fuzz_require(bool condition) {
  if (!condition) std::abort();
}

uint8_t FuzzInput::take_byte() {
  if (rest_.empty()) return 0;
  const uint8_t b = rest_.front();
  rest_ = rest_.subspan(1);
  return b;
}

MemoryFile FuzzInput::file(size_t max_read) const {
  MemoryFile f(rest_);
  f.set_max_read(max_read);
  return f;
}

std::vector<std::vector<uint8_t>> FuzzInput::split(size_t count) const {
  std::vector<std::vector<uint8_t>> files(count);
  const uint8_t* data = rest_.data();
  const size_t size = rest_.size();
  size_t at = 0;
  for (std::vector<uint8_t>& file : files) {
    // `at` never passes `size`, so the subtraction cannot wrap; a lone last byte is dropped.
    if (size - at < 2) break;
    size_t length = static_cast<size_t>(data[at] | (data[at + 1] << 8));
    at += 2;
    // Keeps `at` within the input: length bytes 00 01 ask for 256, but with one byte left the file
    // gets one.
    if (length > size - at) length = size - at;
    file.assign(data + at, data + at + length);
    at += length;
  }
  return files;
}

void FuzzInput::write_files(const ScratchDir& dir, std::span<const char* const> names) const {
  const std::vector<std::vector<uint8_t>> files = split(names.size());
  for (size_t k = 0; k < names.size(); ++k) dir.write_file(names[k], files[k]);
}

std::string join_fuzz_files(std::span<const std::vector<uint8_t>> files) {
  std::string input;
  for (const std::vector<uint8_t>& file : files) {
    const size_t length = file.size() < 0xFFFF ? file.size() : 0xFFFF;
    input.push_back(static_cast<char>(length & 0xFF));
    input.push_back(static_cast<char>(length >> 8));
    input.append(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return input;
}

}  // namespace orq::testing
