// Builds keyword files for test inputs: the 18-byte textbase header, the six
// bytes after it, then one record per keyword (or raw bytes for damaged
// files), e.g.
//   KeywordFileBuilder().name("PROJECTS").generation(7).add("alpha").add("Beta").bytes()
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/textbase_header.h"

namespace orq::testing {

class KeywordFileBuilder {
 public:
  KeywordFileBuilder& name(std::string_view name);
  KeywordFileBuilder& version(uint16_t version);  // INDEX_FORMAT_VERSION by default
  KeywordFileBuilder& generation(uint32_t generation);
  KeywordFileBuilder& spare(uint8_t spare);
  // The six bytes between the header and the first record (zero by default).
  KeywordFileBuilder& gap(const std::array<uint8_t, 6>& bytes);
  // One keyword record (characters, zero, zero padding to 4).
  KeywordFileBuilder& add(std::string_view keyword);
  KeywordFileBuilder& add_all(const std::vector<std::string>& keywords);
  // Bytes appended as they are (cut or unaligned records).
  KeywordFileBuilder& add_raw(std::span<const uint8_t> bytes);
  KeywordFileBuilder& add_raw(std::string_view bytes);

  // Number that the next added keyword will have (offset / 4).
  uint32_t next_number() const;
  std::vector<uint8_t> bytes() const;
  std::string str() const;
  // Writes bytes() to a file (aborts on failure).
  void write_to(const std::string& path) const;

 private:
  std::string name_ = "TEST";
  uint16_t version_ = formats::INDEX_FORMAT_VERSION;
  uint32_t generation_ = 1;
  uint8_t spare_ = 0;
  std::array<uint8_t, 6> gap_{};
  std::vector<uint8_t> records_;
};

}  // namespace orq::testing
