// Keyword files for test inputs.
#include "testing/keyword_fixture.h"

#include "formats/keyword_file.h"
#include "testing/textbase_header_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::testing {

// Collects header fields and record bytes, then joins them into a keyword file image. The setters
// only store values and may come in any order, while add and add_raw append to one record buffer,
// so their order is the order in the file. bytes() assembles the image, and str() and write_to()
// build on it.
KeywordFileBuilder& KeywordFileBuilder::name(std::string_view name) {
  name_ = std::string(name);
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::version(uint16_t version) {
  version_ = version;
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::generation(uint32_t generation) {
  generation_ = generation;
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::spare(uint8_t spare) {
  spare_ = spare;
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::gap(const std::array<uint8_t, 6>& bytes) {
  gap_ = bytes;
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::add(std::string_view keyword) {
  formats::append_keyword_record(records_, keyword);
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::add_all(const std::vector<std::string>& keywords) {
  for (const std::string& keyword : keywords) add(keyword);
  return *this;
}

// No terminator or padding is added, so a length that is not a multiple of 4 leaves whatever
// follows off the 4-byte grid.
KeywordFileBuilder& KeywordFileBuilder::add_raw(std::span<const uint8_t> bytes) {
  records_.insert(records_.end(), bytes.begin(), bytes.end());
  return *this;
}

KeywordFileBuilder& KeywordFileBuilder::add_raw(std::string_view bytes) {
  records_.insert(records_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Records start at 24, after the 18-byte header and the 6-byte gap, so the first keyword gets 24 /
// 4 = 6. "alpha" takes 8 bytes with its zero and padding, which makes the next number 8.
uint32_t KeywordFileBuilder::next_number() const {
  return static_cast<uint32_t>((formats::KEYWORD_RECORDS_OFFSET + records_.size()) /
                               formats::KEYWORD_UNIT);
}

std::vector<uint8_t> KeywordFileBuilder::bytes() const {
  std::vector<uint8_t> out = make_textbase_header(name_, version_, generation_, spare_);
  out.insert(out.end(), gap_.begin(), gap_.end());
  out.insert(out.end(), records_.begin(), records_.end());
  return out;
}

std::string KeywordFileBuilder::str() const {
  const std::vector<uint8_t> b = bytes();
  return std::string(b.begin(), b.end());
}

void KeywordFileBuilder::write_to(const std::string& path) const { write_bytes_to(path, bytes()); }

}  // namespace orq::testing
