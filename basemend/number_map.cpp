// The number map and the numbering of new texts.
#include "basemend/number_map.h"

namespace orq::basemend {

// Splits a supplemental number into a high byte, which picks the table, and a low byte, which
// picks the entry: 0x1234 is entry 0x34 of table 0x12. check_new_numbers rehearses the numbering
// without storing; number_new_texts has no limit test, so the check must pass first with the same
// start.
uint16_t NumberMap::get(uint16_t supplemental) const {
  const auto& table = tables_[supplemental >> 8];
  return table ? (*table)[supplemental & 0xFF] : 0;
}

void NumberMap::set(uint16_t supplemental, uint16_t target) {
  auto& table = tables_[supplemental >> 8];
  if (!table) table = std::make_unique<std::array<uint16_t, 256>>();
  (*table)[supplemental & 0xFF] = target;
}

uint32_t NumberMap::wanted_count() const {
  uint32_t count = 0;
  for (const auto& table : tables_) {
    if (!table) continue;
    for (uint16_t entry : *table) count += entry == NUMBER_WANTED ? 1 : 0;
  }
  return count;
}

bool NumberMap::gives_only_usable_numbers() const {
  for (const auto& table : tables_) {
    if (!table) continue;
    for (uint16_t entry : *table) {
      // A usable number is its own next usable number; 0x01FF would move on to 0x0200.
      if (entry != 0 && entry != NUMBER_WANTED && next_usable_number(entry) != entry) return false;
    }
  }
  return true;
}

uint32_t next_usable_number(uint32_t n) {
  while ((n & 0xFF) >= 0xFE || ((n >> 8) & 0xFF) >= 0xFE) ++n;
  return n;
}

MaybeError check_new_numbers(const NumberMap& map, uint32_t first_free, uint32_t max_number) {
  uint32_t next = first_free;
  for (uint32_t k = map.wanted_count(); k > 0; --k) {
    // From 4093 with limit 4094, the first text gets 0x0FFD and the second would need 0x1000, so
    // the check fails.
    const uint32_t number = next_usable_number(next);
    if (number > max_number) return fatal_error({TEXT_NO_TEXT_NUMBERS});
    next = number + 1;
  }
  return std::nullopt;
}

void number_new_texts(NumberMap& map, uint32_t first_free) {
  uint32_t next = first_free;
  map.assign_wanted([&next] {
    const uint32_t number = next_usable_number(next);
    next = number + 1;
    // The cast would cut a number above 0xFFFF, such as 0x10000 reached from 0xFE00.
    return static_cast<uint16_t>(number);
  });
}

}  // namespace orq::basemend
