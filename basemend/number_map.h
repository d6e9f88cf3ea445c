// The number map from supplemental text numbers to target text numbers: 256
// second-level tables of 256 entries, each made (all zero) on its first
// store. 0 means "not a supplemental text", NUMBER_WANTED a supplemental
// text that still needs a target number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "basemend/run_error.h"

namespace orq::basemend {

inline constexpr uint16_t NUMBER_WANTED = 0xFFFF;

class NumberMap {
 public:
  uint16_t get(uint16_t supplemental) const;
  void set(uint16_t supplemental, uint16_t target);

  // Visits every entry that holds NUMBER_WANTED, in increasing order of
  // supplemental number, and stores what `assign` returns.
  template <typename Assign>
  void assign_wanted(Assign assign) {
    for (auto& table : tables_) {
      if (!table) continue;
      for (uint16_t& entry : *table)
        if (entry == NUMBER_WANTED) entry = assign();
    }
  }
  uint32_t wanted_count() const;
  // True when no number the map gives (an entry neither 0 nor
  // NUMBER_WANTED) holds a byte 0xFE or 0xFF.
  bool gives_only_usable_numbers() const;

 private:
  std::array<std::unique_ptr<std::array<uint16_t, 256>>, 256> tables_;
};

// The smallest number at or above `n` whose low and high bytes are both
// below 0xFE.
uint32_t next_usable_number(uint32_t n);

// Fails, before anything is written, when giving a number to every
// supplemental text still waiting for one, upward from `first_free`, would
// go beyond `max_number`.
MaybeError check_new_numbers(const NumberMap& map, uint32_t first_free, uint32_t max_number);

// Gives the waiting supplemental texts their numbers upward from
// `first_free`, in the order of their supplemental numbers.
void number_new_texts(NumberMap& map, uint32_t first_free);

inline constexpr const char* TEXT_NO_TEXT_NUMBERS =
    "Textbase full - no more text numbers for the new texts";

}  // namespace orq::basemend
