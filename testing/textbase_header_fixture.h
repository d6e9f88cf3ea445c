// Builds 18-byte textbase file headers for test inputs from their fields.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/textbase_header.h"

namespace orq::testing {

// "ORQ", version (low byte first), the name (cut to 8 characters,
// zero-padded), spare, generation. The name may hold any bytes.
std::vector<uint8_t> make_textbase_header(std::string_view name, uint16_t version,
                                          uint32_t generation, uint8_t spare = 0);

// The same as fixed-size bytes.
formats::HeaderBytes make_header_bytes(std::string_view name, uint16_t version,
                                       uint32_t generation, uint8_t spare = 0);

}  // namespace orq::testing
