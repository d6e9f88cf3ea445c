// The internal error box: reports an inconsistency by number, waits for the
// space bar and ends the program with the number as exit status (its low 8
// bits, as DOS passed it on). The toolkit's own numbers are here; the
// designer defines the rest.
#pragma once

#include "gdn/screen/screen.h"

namespace orq::gdn {

inline constexpr int ERROR_MEM_ALLOC = 3300;      // memory allocation fails
inline constexpr int ERROR_MEM_FREE = 3301;       // a null block is released
inline constexpr int ERROR_MEM_STRDUP = 3302;     // duplicating a text fails
inline constexpr int ERROR_CURSOR_SAVE = 3409;    // cursor_save without a record
inline constexpr int ERROR_CURSOR_RESTORE = 3410; // cursor_restore without a record

[[noreturn]] void internal_error(Screen& screen, int number);

}  // namespace orq::gdn
