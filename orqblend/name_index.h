// NameIndex: finds objects by name without regard to the case of the letters
// A-Z (no other characters are folded), keeping the first object of each
// name; also answers exact-spelling questions for starred names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orq::orqblend {

class NameIndex {
 public:
  NameIndex() = default;
  explicit NameIndex(const std::vector<std::string>& names);

  // Position of the first name equal to `name` without regard to case.
  std::optional<size_t> find_first(const std::string& name) const;
  bool contains(const std::string& name) const { return find_first(name).has_value(); }
  // Whether some name is spelled exactly so (case counts).
  bool contains_exact(const std::string& name) const { return exact_.count(name) != 0; }

 private:
  std::unordered_map<std::string, size_t> first_;
  std::unordered_set<std::string> exact_;
};

}  // namespace orq::orqblend
