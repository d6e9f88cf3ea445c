// Builds object files (keystroke macro, named macro and template files) for
// test inputs from a few lines, e.g.
//   ObjectFileBuilder()
//       .add("NOTES", "any body bytes")
//       .add_set("KEYS", {KeyDef{extended_key(60), {'a', 'b', special_key(6)}}})
//       .bytes()
// gives "ORQ", 1, 1 and the two objects.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orq::testing {

// Key codes by class: the code stored as 0xF1 b and as 0xF2 b.
constexpr uint16_t extended_key(uint8_t b) { return static_cast<uint16_t>(0x0100 + b); }
constexpr uint16_t special_key(uint8_t b) { return static_cast<uint16_t>(0x0200 + b); }

// One key definition: the bound key and the keystrokes it plays back.
struct KeyDef {
  uint16_t key = 0;
  std::vector<uint16_t> codes;
};

// The body of a set: each definition's codes and its terminating zero.
// Aborts on a code that has no stored form.
std::vector<uint8_t> set_body(const std::vector<KeyDef>& definitions);

// Bytes of a string as a body.
std::vector<uint8_t> body_of(std::string_view text);

class ObjectFileBuilder {
 public:
  // The format version bytes of the header (1, 1 by default).
  ObjectFileBuilder& version(uint8_t low, uint8_t high);
  // The three magic bytes ("ORQ" by default).
  ObjectFileBuilder& magic(std::string_view three_bytes);
  // Leaves the header out entirely (for files too short or headerless).
  ObjectFileBuilder& no_header();

  ObjectFileBuilder& add(std::string_view name, std::span<const uint8_t> body);
  ObjectFileBuilder& add(std::string_view name, std::string_view body);
  ObjectFileBuilder& add_set(std::string_view name, const std::vector<KeyDef>& definitions);
  // Bytes appended as they are (damaged objects, trailing garbage).
  ObjectFileBuilder& add_raw(std::span<const uint8_t> bytes);

  // File offset at which the next object will start.
  size_t next_offset() const;
  std::vector<uint8_t> bytes() const;
  std::string str() const;
  // Writes bytes() to a file (aborts on failure).
  void write_to(const std::string& path) const;

 private:
  std::string magic_ = "ORQ";
  uint8_t version_low_ = 1;
  uint8_t version_high_ = 1;
  bool header_ = true;
  std::vector<uint8_t> objects_;
};

}  // namespace orq::testing
