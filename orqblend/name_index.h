// NameIndex: finds objects by name without regard to the case of the letters
// A-Z (no other characters are folded), keeping the first object of each
// name; also answers exact-spelling questions for starred names. The names
// sit in one open-addressing table keyed by a case-folded hash, so that a
// look-up touches a slot or two and one name rather than a chain of nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/object_file.h"

namespace orq::orqblend {

class NameIndex {
 public:
  NameIndex() = default;
  // An index that keeps the names.
  explicit NameIndex(std::vector<std::string> names);
  // An index over a directory's names, which it reads in place: the
  // directory must outlive the index and stay as it is.
  static NameIndex of_directory(const std::vector<formats::ObjectEntry>& directory);

  // Position of the first name equal to `name` without regard to case.
  std::optional<size_t> find_first(std::string_view name) const;
  // The same with the name's hash (hash_of) already at hand.
  std::optional<size_t> find_first(std::string_view name, uint32_t hash) const;
  // The case-folded hash that look-ups of `name` go by.
  static uint32_t hash_of(std::string_view name);
  // Starts bringing the table's place for `hash` into the processor's cache,
  // for a look-up a little later (a pass over many names looks ahead).
  void prefetch(uint32_t hash) const;
  // Position of the first name equal, without regard to case, to the name
  // at `position` (the position itself when no earlier name is).
  size_t first_of(size_t position) const { return first_of_[position]; }
  bool contains(std::string_view name) const { return find_first(name).has_value(); }
  // Whether some name is spelled exactly so (case counts).
  bool contains_exact(std::string_view name) const;

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t position = 0;  // of the name, plus one; 0: the slot is free
  };

  // Puts every name into the table.
  void build();
  std::string_view name(size_t position) const {
    return directory_ != nullptr ? std::string_view((*directory_)[position].name)
                                 : std::string_view(names_[position]);
  }
  size_t size() const { return directory_ != nullptr ? directory_->size() : names_.size(); }

  // Calls `visit(position)` for each name whose folded hash is `hash`, in
  // the order the names were given, until it returns true.
  template <typename Visit>
  bool probe(uint32_t hash, Visit visit) const;

  std::vector<std::string> names_;
  const std::vector<formats::ObjectEntry>* directory_ = nullptr;
  std::vector<uint32_t> first_of_;
  std::vector<Slot> slots_;  // a power of two, at most two thirds of them in use
};

}  // namespace orq::orqblend
