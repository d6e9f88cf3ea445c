// Case-folded and exact name look-ups over a list of object names. Every
// name goes into the table, the later of two equal names further along the
// same probe run, so the first match met is the first such name given.
#include "orqblend/name_index.h"

#include "platform/dos_names.h"

namespace orq::orqblend {

namespace {

// FNV-1a over the name with a-z taken as A-Z.
uint32_t folded_hash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast to an unsigned byte keeps characters above 0x7F from being sign-extended into the
    // upper bits of the hash. Folding first gives "Memo" and "MEMO" the same hash, which
    // same_folded relies on.
    h ^= static_cast<uint8_t>(platform::fold_letter(c));
    h *= 16777619u;
  }
  return h;
}

bool same_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (platform::fold_letter(a[i]) != platform::fold_letter(b[i])) return false;
  }
  return true;
}

}  // namespace

NameIndex::NameIndex(std::vector<std::string> names) : names_(std::move(names)) { build(); }

NameIndex NameIndex::of_directory(const std::vector<formats::ObjectEntry>& directory) {
  NameIndex index;
  index.directory_ = &directory;
  index.build();
  return index;
}

void NameIndex::build() {
  const size_t count = size();
  // Keeps at least a third of the slots free, so every probe run ends at a free one. Five names
  // need 5 + 2 = 7 and fit in 8 slots; six need 9 and get 16.
  size_t slots = 8;
  while (slots < count + count / 2) slots *= 2;
  slots_.assign(slots, Slot{});
  first_of_.resize(count);
  const size_t mask = slots - 1;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view n = name(i);
    const uint32_t hash = folded_hash(n);
    first_of_[i] = static_cast<uint32_t>(i);
    bool earlier_found = false;
    size_t at = hash & mask;
    // Goes on to the free slot even after a match, so equal names stay in the order given. For
    // "Memo", "LETTER", "memo", first_of_[2] becomes 0.
    for (; slots_[at].position != 0; at = (at + 1) & mask) {
      const size_t other = size_t{slots_[at].position} - 1;
      if (!earlier_found && slots_[at].hash == hash && same_folded(name(other), n)) {
        first_of_[i] = static_cast<uint32_t>(other);
        earlier_found = true;
      }
    }
    slots_[at] = Slot{hash, static_cast<uint32_t>(i + 1)};
  }
}

template <typename Visit>
bool NameIndex::probe(uint32_t hash, Visit visit) const {
  // A default-constructed index has no table, and the mask below would wrap round.
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].position != 0; at = (at + 1) & mask) {
    // Equal hashes do not prove equal names, so each visitor compares the names itself.
    if (slots_[at].hash == hash && visit(size_t{slots_[at].position} - 1)) return true;
  }
  return false;
}

uint32_t NameIndex::hash_of(std::string_view name) { return folded_hash(name); }

void NameIndex::prefetch(uint32_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

std::optional<size_t> NameIndex::find_first(std::string_view name) const {
  return find_first(name, folded_hash(name));
}

std::optional<size_t> NameIndex::find_first(std::string_view name, uint32_t hash) const {
  std::optional<size_t> found;
  probe(hash, [&](size_t position) {
    if (!same_folded(this->name(position), name)) return false;
    found = position;
    return true;
  });
  return found;
}

bool NameIndex::contains_exact(std::string_view name) const {
  // Passing over names that differ only in case matters: with "Memo" before "memo", a search for
  // "memo" must get past the first.
  return probe(folded_hash(name), [&](size_t position) { return this->name(position) == name; });
}

}  // namespace orq::orqblend
