// The free-store allocator of the driver's text buffers.
#include "basemend/text_buffers.h"

namespace orq::basemend {

void TextBufferAllocator::reserve(std::vector<uint8_t>& buffer, size_t size) {
  buffer.reserve(size);
}

TextBufferAllocator& default_text_buffer_allocator() {
  static TextBufferAllocator allocator;
  return allocator;
}

}  // namespace orq::basemend
