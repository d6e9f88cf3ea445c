// Guarded allocation: failures end in the internal error box.
#include "gdn/screen/memory.h"

#include <cstring>
#include <new>

#include "gdn/screen/internal_error.h"

namespace orq::gdn {
namespace {

Screen* guarded_screen = nullptr;
bool handling_failure = false;

// The box itself needs a little memory; should that fail too, the program
// ends at once with the same status instead of recursing.
void allocation_failed() {
  if (handling_failure) {
    guarded_screen->backend.shutdown();
    std::_Exit(ERROR_MEM_ALLOC & 0xFF);
  }
  handling_failure = true;
  internal_error(*guarded_screen, ERROR_MEM_ALLOC);
}

}  // namespace

MemBlock mem_alloc(Screen& screen, size_t size) {
  MemBlock block(static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size)));
  if (!block) internal_error(screen, ERROR_MEM_ALLOC);
  return block;
}

void mem_free(Screen& screen, MemBlock& block) {
  if (!block) internal_error(screen, ERROR_MEM_FREE);
  block.reset();
}

MemText mem_strdup(Screen& screen, const char* text) {
  const size_t length = text == nullptr ? 0 : std::strlen(text);
  MemText copy(static_cast<char*>(std::malloc(length + 1)));
  if (!copy) internal_error(screen, ERROR_MEM_STRDUP);
  if (length > 0) std::memcpy(copy.get(), text, length);
  copy[length] = '\0';
  return copy;
}

void guard_allocations(Screen& screen) {
  guarded_screen = &screen;
  std::set_new_handler(allocation_failed);
}

}  // namespace orq::gdn
