// Case-folded and exact name look-ups over a list of object names.
#include "orqblend/name_index.h"

#include "platform/dos_names.h"

namespace orq::orqblend {

NameIndex::NameIndex(const std::vector<std::string>& names) {
  first_.reserve(names.size());
  exact_.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    first_.emplace(platform::upper_case(names[i]), i);  // keeps the first of each name
    exact_.insert(names[i]);
  }
}

std::optional<size_t> NameIndex::find_first(const std::string& name) const {
  auto it = first_.find(platform::upper_case(name));
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

}  // namespace orq::orqblend
