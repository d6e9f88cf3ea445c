// Decoding, encoding and checking of the 18-byte textbase file header.
#include "formats/textbase_header.h"

#include <algorithm>

#include "formats/byte_order.h"

namespace orq::formats {

// Converts the header between bytes and TextbaseHeader, and judges header bytes against a shared
// ReferenceHeader. The first header to pass fills an empty reference and later ones are compared
// with it, so the order of checks decides which file sets the measure. Headers for new files
// derive from the same reference, so a check has to fill it first: from an empty one they would
// lack the magic.
bool has_orq_magic(std::span<const uint8_t> bytes) {
  return bytes.size() >= ORQ_MAGIC_SIZE && std::equal(ORQ_MAGIC.begin(), ORQ_MAGIC.end(), bytes.begin());
}

bool decode_textbase_header(std::span<const uint8_t> bytes, TextbaseHeader* out) {
  // The length check covers the fixed offsets below, which is why the results of get_u16 and
  // get_u32 are not looked at.
  if (bytes.size() < TEXTBASE_HEADER_SIZE || !has_orq_magic(bytes)) return false;
  TextbaseHeader header;
  get_u16(bytes, HEADER_VERSION_OFFSET, &header.version);
  std::copy_n(bytes.begin() + HEADER_NAME_OFFSET, HEADER_NAME_SIZE, header.name.begin());
  header.spare = bytes[HEADER_SPARE_OFFSET];
  get_u32(bytes, HEADER_GENERATION_OFFSET, &header.generation);
  *out = header;
  return true;
}

HeaderBytes encode_textbase_header(const TextbaseHeader& header) {
  HeaderBytes bytes{};
  std::copy(ORQ_MAGIC.begin(), ORQ_MAGIC.end(), bytes.begin());
  // Low byte first: 0x0200 is stored as 0, 2.
  store_u16(bytes.data() + HEADER_VERSION_OFFSET, header.version);
  std::copy(header.name.begin(), header.name.end(), bytes.begin() + HEADER_NAME_OFFSET);
  bytes[HEADER_SPARE_OFFSET] = header.spare;
  store_u32(bytes.data() + HEADER_GENERATION_OFFSET, header.generation);
  return bytes;
}

TextbaseName textbase_name_field(std::string_view name) {
  TextbaseName field{};
  // A name of eight characters fills the field and leaves no zero byte.
  const size_t n = std::min(name.size(), HEADER_NAME_SIZE);
  for (size_t i = 0; i < n; ++i) field[i] = static_cast<uint8_t>(name[i]);
  return field;
}

std::string textbase_name_text(std::span<const uint8_t, HEADER_NAME_SIZE> name) {
  std::string text;
  for (uint8_t c : name) {
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

bool textbase_names_equal(std::span<const uint8_t, HEADER_NAME_SIZE> a,
                          std::span<const uint8_t, HEADER_NAME_SIZE> b) {
  for (size_t i = 0; i < HEADER_NAME_SIZE; ++i) {
    if (a[i] != b[i]) return false;
    // Bytes behind a common zero are ignored, so leftovers there do not make names differ.
    if (a[i] == 0) return true;  // both end here
  }
  return true;
}

bool ReferenceHeader::empty() const {
  // A filled reference holds the magic, so it cannot look empty.
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

HeaderVerdict check_textbase_header(std::span<const uint8_t> bytes_read, uint8_t expected_high,
                                    uint8_t expected_low, ReferenceHeader& reference,
                                    bool compare_generation) {
  if (!has_orq_magic(bytes_read)) return HeaderVerdict::not_valid;
  // The size is tested first because bytes 3 and 4 may be absent; a four-byte file stops here.
  if (bytes_read.size() < HEADER_NAME_OFFSET || bytes_read[4] != expected_high ||
      bytes_read[3] != expected_low) {
    return HeaderVerdict::unknown_version;
  }
  // A header cut short by the end of the file has no name or generation to
  // measure; it must never pass.
  if (bytes_read.size() < TEXTBASE_HEADER_SIZE) return HeaderVerdict::not_valid;
  // Only a complete header of the expected version gets this far, so a refused file never becomes
  // the reference.
  if (reference.empty()) {
    std::copy_n(bytes_read.begin(), TEXTBASE_HEADER_SIZE, reference.bytes.begin());
    return HeaderVerdict::ok;
  }
  const std::span<const uint8_t, HEADER_NAME_SIZE> name(bytes_read.data() + HEADER_NAME_OFFSET,
                                                        HEADER_NAME_SIZE);
  if (!textbase_names_equal(name, reference.name())) return HeaderVerdict::other_textbase;
  if (compare_generation &&
      !std::equal(bytes_read.begin() + HEADER_GENERATION_OFFSET,
                  bytes_read.begin() + TEXTBASE_HEADER_SIZE,
                  reference.bytes.begin() + HEADER_GENERATION_OFFSET)) {
    return HeaderVerdict::other_generation;
  }
  return HeaderVerdict::ok;
}

HeaderBytes header_for_written_file(const ReferenceHeader& reference) {
  // Name, spare byte and generation carry over, so the new file matches the same reference when
  // checked later.
  HeaderBytes bytes = reference.bytes;
  bytes[HEADER_VERSION_OFFSET] = 1;
  bytes[HEADER_VERSION_OFFSET + 1] = 1;
  return bytes;
}

}  // namespace orq::formats
