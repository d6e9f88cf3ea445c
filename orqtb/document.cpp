// The dump's document tree.
#include "orqtb/document.h"

namespace orq::orqtb {

// Builds the tree's nodes. Each factory starts from a default Document and sets the kind plus, for
// a scalar, the one field that kind uses. Containers start empty and grow through add and push.
Document Document::boolean(bool value) {
  Document d;
  d.kind_ = Kind::boolean;
  d.flag_ = value;
  return d;
}

Document Document::number(int64_t value) {
  Document d;
  d.kind_ = Kind::number;
  d.number_ = value;
  return d;
}

Document Document::text(std::string bytes) {
  Document d;
  d.kind_ = Kind::text;
  d.text_ = std::move(bytes);
  return d;
}

Document Document::array() {
  Document d;
  d.kind_ = Kind::array;
  return d;
}

Document Document::object() {
  Document d;
  d.kind_ = Kind::object;
  return d;
}

// The reference points into values_, so finish using it before the next add to the same object,
// which may move the elements.
Document& Document::add(std::string key, Document value) {
  keys_.push_back(std::move(key));
  values_.push_back(std::move(value));
  return values_.back();
}

Document& Document::push(Document value) {
  elements_.push_back(std::move(value));
  return elements_.back();
}

}  // namespace orq::orqtb
