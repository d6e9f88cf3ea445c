// Code page 437 and Unicode: the glyph each screen character shows, and the
// way back from a typed character to its code page 437 code.
#pragma once

#include <cstdint>
#include <optional>

namespace orq::gdn {

// The Unicode glyph of a screen character (0 and 32 show as a blank, 255 as
// a no-break space).
char32_t cp437_to_unicode(uint8_t ch);
// The code page 437 code (128-255) of a typed character that is no ASCII.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);

}  // namespace orq::gdn
