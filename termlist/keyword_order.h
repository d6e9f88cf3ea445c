// The order in which the keyword lister sorts keywords: byte by byte, the
// letters A-Z counting as a-z and every other byte by its unsigned value;
// the first differing byte decides, and a keyword that ends first is the
// smaller. Digits therefore come before letters, "[\]^_`" before every
// letter, and bytes of 0x80 and above after all letters.
#pragma once

#include <cstdint>

namespace orq::termlist {

// Compares two zero-terminated keywords: negative when a sorts before b,
// zero when they compare equal (case variants), positive otherwise.
int compare_keywords(const uint8_t* a, const uint8_t* b);

}  // namespace orq::termlist
