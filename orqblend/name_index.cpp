// Case-folded and exact name look-ups over a list of object names.
#include "orqblend/name_index.h"

namespace orq::orqblend {

std::string fold_name(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

NameIndex::NameIndex(const std::vector<std::string>& names) {
  first_.reserve(names.size());
  exact_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    first_.emplace(fold_name(names[i]), i);  // keeps the first of each name
    exact_.insert(names[i]);
  }
}

std::optional<size_t> NameIndex::find_first(const std::string& name) const {
  auto it = first_.find(fold_name(name));
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

}  // namespace orq::orqblend
