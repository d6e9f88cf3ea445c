// The keyword sort: a quicksort with median-of-three pivots over the index
// of 16-bit keyword numbers, finishing ranges of 11 or fewer positions by
// insertion. Its exact steps fix the output order of keywords that compare
// equal (case variants), so they are followed to the letter; only the
// numbers move, the texts are compared where they were loaded. Every
// position is counted once on the display, as a pivot or in a small range.
#pragma once

#include <cstdint>
#include <span>

#include "termlist/progress_display.h"

namespace orq::termlist {

// Sorts positions lo..hi (signed; an empty range is allowed) of `numbers`,
// where the keyword of number n is the zero-terminated text at byte 4 * n of
// `texts`. Ranges to do are kept on the heap in the order a recursive sort
// would take them, so deep partitions cannot exhaust the stack.
void sort_keywords(std::span<uint16_t> numbers, const uint8_t* texts, int lo, int hi,
                   ProgressDisplay& display);

}  // namespace orq::termlist
