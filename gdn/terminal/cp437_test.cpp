// Tests of the code page 437 glyph table.
#include "gdn/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace orq::gdn {
namespace {

// Streaming the code as an int makes a failure name the number, where a bare uint8_t would print
// as a character.
TEST(Cp437, GlyphsThePlatformNames) {
  const struct { uint8_t ch; char32_t glyph; } cases[] = {
      {0, U' '},        {32, U' '},       {'A', U'A'},      {24, U'\u2191'}, {25, U'\u2193'}, {26, U'\u2192'},
      {27, U'\u2190'},  {176, U'\u2591'}, {178, U'\u2593'}, {186, U'\u2551'}, {201, U'\u2554'}, {219, U'\u2588'},
      {220, U'\u2584'}, {221, U'\u258C'}, {222, U'\u2590'}, {223, U'\u2580'}, {250, U'\u00B7'}, {254, U'\u25A0'},
      {130, U'\u00E9'}, {127, U'\u2302'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.ch), c.glyph) << int(c.ch);
}

TEST(Cp437, HighHalfRoundTripsAndGlyphsAreDistinct) {
  std::set<char32_t> seen;
  for (int ch = 128; ch < 256; ++ch) {
    const char32_t g = cp437_to_unicode(static_cast<uint8_t>(ch));
    // insert reports false for a glyph already in the set, so two codes sharing one fail here.
    // Without distinct glyphs the way back could return only one of the two codes.
    EXPECT_TRUE(seen.insert(g).second) << ch;
    EXPECT_EQ(unicode_to_cp437(g), std::optional<uint8_t>(static_cast<uint8_t>(ch))) << ch;
  }
  // ASCII has no entry on the way back; key_for_character deals with it before it asks the table.
  EXPECT_FALSE(unicode_to_cp437(U'A').has_value());
  EXPECT_FALSE(unicode_to_cp437(U'\u263A').has_value());  // a low glyph is no typed character
}

}  // namespace
}  // namespace orq::gdn
