// Where the memory of the driver's two text buffers comes from. Ordinary
// runs take it from the free store; a test hands the driver an allocator
// that fails, to see the run end with the report for exhausted memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orq::basemend {

class TextBufferAllocator {
 public:
  virtual ~TextBufferAllocator() = default;
  // Gives `buffer` room for `size` bytes. Throws std::bad_alloc when there
  // is no memory for them, as the free store does: the driver reports that
  // like every other memory exhaustion of the run.
  virtual void reserve(std::vector<uint8_t>& buffer, size_t size);
};

// The allocator of ordinary runs (the free store).
TextBufferAllocator& default_text_buffer_allocator();

}  // namespace orq::basemend
