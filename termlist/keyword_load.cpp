// Reads and checks the keyword file.
#include "termlist/keyword_load.h"

#include <algorithm>
#include <memory>

#include "formats/textbase_header.h"

namespace orq::termlist {

namespace {

constexpr uint8_t CONTROL_A = 0x01;
constexpr uint8_t SHOWN_FOR_CONTROL_A = 0xFA;

// Reads up to `length` bytes in chunks until one comes back short. A read
// that fails with a system error is reported: listing only the part read
// before it would pass a truncated list off as complete.
platform::Status read_chunks(platform::File& file, uint8_t* into, size_t length, size_t* loaded) {
  *loaded = 0;
  while (*loaded < length) {
    const size_t want = std::min(LOAD_CHUNK, length - *loaded);
    size_t got = 0;
    const platform::Status st = platform::read_exactly(file, into + *loaded, want, &got);
    *loaded += got;
    if (!st.ok()) return st;
    if (got < want) break;
  }
  return platform::Status::success();
}

}  // namespace

std::optional<Failure> load_keyword_file(platform::Env& env, const std::string& name,
                                         BlockAllocator& allocator, KeywordBuffer* buffer,
                                         KeywordIndex* index, std::string* reason) {
  std::unique_ptr<platform::File> file;
  const platform::Status opened = env.open(name, platform::OpenMode::read_only, &file);
  if (!opened.ok()) {
    if (!opened.detail.empty()) *reason = opened.text();
    return Failure::keyword_file_not_found;
  }
  return read_keyword_file(*file, allocator, buffer, index);
}

std::optional<Failure> read_keyword_file(platform::File& file, BlockAllocator& allocator,
                                         KeywordBuffer* buffer, KeywordIndex* index) {
  // A length that cannot be taken counts as none at all.
  int64_t length = -1;
  if (!file.length(&length).ok()) length = -1;
  if (length < MIN_KEYWORD_FILE) {
    (void)file.close();
    return Failure::no_keywords;
  }
  const auto file_length = static_cast<size_t>(length);

  buffer->size = (file_length & ~size_t{3}) + 4;
  buffer->bytes = allocator.bytes(buffer->size);
  if (!buffer->bytes) return Failure::no_memory_for_buffer;
  // No more entries than records can start below the keyword number limit.
  index->capacity = std::min<size_t>(file_length / 2 + 1, KEYWORD_NUMBER_LIMIT);
  index->numbers = allocator.numbers(index->capacity);
  index->count = 0;
  if (!index->numbers) return Failure::no_memory_for_array;

  if (!read_chunks(file, buffer->bytes.get(), file_length, &buffer->loaded).ok()) {
    return Failure::cannot_read_keyword_file;
  }

  const uint8_t* bytes = buffer->bytes.get();
  if (!formats::has_orq_magic(buffer->view())) return Failure::not_orq_file;
  if (bytes[formats::HEADER_VERSION_OFFSET] != 1 ||
      bytes[formats::HEADER_VERSION_OFFSET + 1] != 1) {
    return Failure::wrong_version;
  }
  (void)file.close();
  std::replace(buffer->bytes.get(), buffer->bytes.get() + buffer->loaded, CONTROL_A,
               SHOWN_FOR_CONTROL_A);
  return std::nullopt;
}

}  // namespace orq::termlist
