// Document: the tree that orqtb's dump builds once and writes either as a
// readable listing (listing_writer.h) or as JSON (json_writer.h), so that
// both always say the same. Objects keep their members in the order added;
// texts are stored bytes, not yet escaped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orq::orqtb {

class Document {
 public:
  enum class Kind { none, boolean, number, text, array, object };

  Document() = default;
  static Document boolean(bool value);
  static Document number(int64_t value);
  static Document text(std::string bytes);
  static Document array();
  static Document object();

  Kind kind() const { return kind_; }
  bool is_scalar() const { return kind_ != Kind::array && kind_ != Kind::object; }
  bool flag() const { return flag_; }
  int64_t value() const { return number_; }
  const std::string& bytes() const { return text_; }
  const std::vector<Document>& elements() const { return elements_; }
  // Members of an object: keys()[i] names values()[i].
  const std::vector<std::string>& keys() const { return keys_; }
  const std::vector<Document>& values() const { return values_; }

  // Adds a member (objects) and returns it.
  Document& add(std::string key, Document value);
  // Adds an element (arrays) and returns it.
  Document& push(Document value);

 private:
  Kind kind_ = Kind::none;
  bool flag_ = false;
  int64_t number_ = 0;
  std::string text_;
  std::vector<Document> elements_;
  std::vector<std::string> keys_;
  std::vector<Document> values_;
};

}  // namespace orq::orqtb
