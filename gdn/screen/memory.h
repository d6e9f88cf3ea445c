// The guarded memory routines: they never hand a failure back; a failure
// ends the program in the internal error box (3300 allocation, 3301 release
// of a null block, 3302 duplication of a text). guard_allocations makes every
// other allocation of the program (containers, strings) end in 3300 too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "gdn/screen/screen.h"

namespace orq::gdn {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using MemBlock = std::unique_ptr<uint8_t[], FreeDeleter>;
using MemText = std::unique_ptr<char[], FreeDeleter>;

MemBlock mem_alloc(Screen& screen, size_t size);
void mem_free(Screen& screen, MemBlock& block);
MemText mem_strdup(Screen& screen, const char* text);

// Installs a new-handler that ends the program with internal error 3300 on
// the given screen. Later calls replace the screen.
void guard_allocations(Screen& screen);

}  // namespace orq::gdn
