// Reading a keystroke macro set: the whole object into one buffer, then its
// key definitions in body order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/object_file.h"
#include "formats/object_io.h"
#include "platform/file.h"

namespace orq::orqblend {

struct KeySet {
  std::vector<uint8_t> buffer;  // the whole object as read
  size_t body_offset = 0;       // N + 4
  std::vector<formats::KeyDefinition> definitions;  // starts index `buffer`

  std::span<const uint8_t> body() const {
    return std::span<const uint8_t>(buffer).subspan(body_offset);
  }
};

// A set whose last definition has no terminating zero is malformed.
formats::ObjectIoResult read_set(const formats::ObjectEntry& entry, platform::File& in, KeySet* out);
// The same through a reader's blocks.
formats::ObjectIoResult read_set(const formats::ObjectEntry& entry, formats::BlockReader& in,
                                 KeySet* out);

}  // namespace orq::orqblend
