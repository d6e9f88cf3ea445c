// Object files and set bodies for test inputs.
#include "testing/object_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "formats/object_file.h"
#include "testing/scratch_dir.h"

namespace orq::testing {

// Assembles object files as byte vectors for test inputs. The add methods append to objects_,
// while the header settings are kept apart and put in front only when bytes() runs, so they may be
// changed before or after objects are added. str() and write_to() both go through bytes(). Input
// that cannot be encoded aborts the process, so a test never runs on a half-built file.
std::vector<uint8_t> set_body(const std::vector<KeyDef>& definitions) {
  std::vector<uint8_t> body;
  for (const KeyDef& def : definitions) {
    std::vector<uint16_t> codes;
    // A definition with key 0 and no codes passes an empty list on, while key 0 with codes keeps
    // the 0 in front.
    if (def.key != 0 || !def.codes.empty()) codes.push_back(def.key);
    codes.insert(codes.end(), def.codes.begin(), def.codes.end());
    if (!formats::encode_key_definition(codes, body)) {
      std::fprintf(stderr, "set_body: a key code of key 0x%04X has no stored form\n", def.key);
      std::abort();
    }
  }
  return body;
}

std::vector<uint8_t> body_of(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

ObjectFileBuilder& ObjectFileBuilder::version(uint8_t low, uint8_t high) {
  version_low_ = low;
  version_high_ = high;
  return *this;
}

ObjectFileBuilder& ObjectFileBuilder::magic(std::string_view three_bytes) {
  // Longer input is cut to three bytes.
  magic_ = std::string(three_bytes.substr(0, 3));
  return *this;
}

ObjectFileBuilder& ObjectFileBuilder::no_header() {
  header_ = false;
  return *this;
}

ObjectFileBuilder& ObjectFileBuilder::add(std::string_view name, std::span<const uint8_t> body) {
  if (!formats::append_object(objects_, name, body)) {
    std::fprintf(stderr, "ObjectFileBuilder: object %.*s does not fit its length words\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return *this;
}

ObjectFileBuilder& ObjectFileBuilder::add(std::string_view name, std::string_view body) {
  // The explicit byte span selects the other overload; a string_view here would call this method
  // again.
  return add(name, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

ObjectFileBuilder& ObjectFileBuilder::add_set(std::string_view name,
                                              const std::vector<KeyDef>& definitions) {
  return add(name, std::span<const uint8_t>(set_body(definitions)));
}

ObjectFileBuilder& ObjectFileBuilder::add_raw(std::span<const uint8_t> bytes) {
  objects_.insert(objects_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Call it before an add to learn where that object will start; bytes from add_raw count too.
size_t ObjectFileBuilder::next_offset() const {
  return (header_ ? formats::OBJECT_HEADER_SIZE : 0) + objects_.size();
}

std::vector<uint8_t> ObjectFileBuilder::bytes() const {
  std::vector<uint8_t> out;
  if (header_) {
    out.insert(out.end(), magic_.begin(), magic_.end());
    out.push_back(version_low_);
    out.push_back(version_high_);
  }
  out.insert(out.end(), objects_.begin(), objects_.end());
  return out;
}

std::string ObjectFileBuilder::str() const {
  const std::vector<uint8_t> b = bytes();
  return std::string(b.begin(), b.end());
}

void ObjectFileBuilder::write_to(const std::string& path) const { write_bytes_to(path, bytes()); }

}  // namespace orq::testing
