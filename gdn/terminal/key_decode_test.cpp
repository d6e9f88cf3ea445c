// Tests of the terminal-input-to-key-word decoder.
#include "gdn/terminal/key_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace orq::gdn {
namespace {

// Covers each route through key_for_character: the special control codes, Ctrl letters such as
// 0x03, printable ASCII in both shift states, and code page 437 characters, whose words have a
// high byte of 0.
TEST(KeyForCharacter, KeyTableOfThePlatform) {
  const struct { char32_t c; uint16_t word; } cases[] = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'z', 0x2C7A}, {'1', 0x0231}, {'!', 0x0221}, {'0', 0x0B30},
      {' ', 0x3920}, {'[', 0x1A5B}, {'{', 0x1A7B}, {'/', 0x352F}, {'~', 0x297E}, {'"', 0x2822},
      {0x0D, 0x1C0D}, {0x1B, 0x011B}, {0x7F, 0x0E08}, {0x08, 0x0E08}, {0x09, 0x0F09},
      {0x01, 0x1E01}, {0x03, 0x2E03}, {0x04, 0x2004}, {0x1A, 0x2C1A}, {0x1D, 0x1B1D}, {0x00, 0x0300},
      {0x1C, 0x1A1B},  // the fallback key for Ctrl [
      {U'\u00E9', 0x0082}, {U'\u00C7', 0x0080}, {U'\u2591', 0x00B0}, {U'\u03B1', 0x00E0}, {U'\u2229', 0x00EF},
  };
  for (const auto& c : cases) {
    const std::optional<uint16_t> w = key_for_character(c.c);
    // ASSERT leaves the test here on an empty result, as the next line dereferences it.
    ASSERT_TRUE(w.has_value()) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(*w, c.word) << std::hex << static_cast<uint32_t>(c.c);
  }
  // None of the three is in the code page's upper half. U+263A is the glyph of a low screen code,
  // which a typed character must not map back to.
  for (char32_t none : {char32_t{0x263A}, char32_t{0x4E2D}, char32_t{0x1F600}}) {
    EXPECT_FALSE(key_for_character(none).has_value()) << std::hex << static_cast<uint32_t>(none);
  }
}

// The table holds the same key in several encodings, which must agree: F1 is "OP", "[11~" and
// "[[A", and Home is "[H", "OH", "[1~" and "[7~".
TEST(KeyForEscapeSequence, SequencesAfterEsc) {
  const struct { const char* seq; uint16_t word; } cases[] = {
      {"[27;5;91~", 0x1A1B},  // Ctrl [ by modifyOtherKeys
      {"[91;5u", 0x1A1B},     // Ctrl [ by CSI u
      {"[27;5;93~", 0x1B1D}, {"[27;5;97~", 0x1E01}, {"[27;5;99~", 0x2E03}, {"[100;5u", 0x2004},
      {"[27;6;65~", 0x1E01},  // Ctrl-Shift-A
      {"[27;2;65~", 0x1E41}, {"[27;5;50~", 0x0300}, {"[27;5;32~", 0x0300}, {"[27;5;92~", 0x1A1B},
      {"[27;3;120~", 0x2D00},  // Alt-X
      {"[27;3;49~", 0x7800}, {"[27;2;9~", 0x0F00}, {"[27;5;13~", 0x1C0A}, {"[13u", 0x1C0D}, {"[27u", 0x011B},
      {"[A", 0x4800}, {"[B", 0x5000}, {"[C", 0x4D00}, {"[D", 0x4B00}, {"[H", 0x4700}, {"[F", 0x4F00},
      {"OA", 0x4800}, {"OH", 0x4700}, {"OF", 0x4F00}, {"OP", 0x3B00}, {"OS", 0x3E00}, {"OM", 0x1C0D},
      {"[1;5H", 0x7700}, {"[1;5F", 0x7500}, {"[1;5D", 0x7300}, {"[1;5C", 0x7400}, {"[1;2A", 0x4800},
      {"[1~", 0x4700}, {"[4~", 0x4F00}, {"[7~", 0x4700}, {"[8~", 0x4F00}, {"[2~", 0x5200}, {"[3~", 0x5300},
      {"[5~", 0x4900}, {"[6~", 0x5100}, {"[3;5~", 0x9300}, {"[11~", 0x3B00}, {"[15~", 0x3F00},
      {"[17~", 0x4000}, {"[21~", 0x4400}, {"[23~", 0x8500}, {"[24~", 0x8600}, {"[21;2~", 0x5D00},
      {"[21;5~", 0x6700}, {"[21;3~", 0x7100}, {"[1;2P", 0x5400}, {"[Z", 0x0F00}, {"[[A", 0x3B00},
      {"[[E", 0x3F00},
  };
  for (const auto& c : cases) {
    // The scan is checked on its own first, so a failure shows whether the scanner or the key
    // lookup went wrong.
    EXPECT_EQ(scan_escape_sequence(c.seq), EscapeScan::complete) << c.seq;
    const std::optional<uint16_t> w = key_for_escape_sequence(c.seq);
    ASSERT_TRUE(w.has_value()) << c.seq;
    EXPECT_EQ(*w, c.word) << c.seq;
  }
}

TEST(KeyForEscapeSequence, SequencesWithoutAKey) {
  // These are well formed but fail at different steps: "[9~" has an unknown number, "[?1;2c"
  // doesn't parse, "[27;7;97~" asks for Ctrl and Alt together (7 - 1 = 2 + 4), "[27;5;46~" is Ctrl
  // with a '.', and "[X" and "OZ" end in letters that their forms don't accept.
  for (const char* seq : {"[9~", "[?1;2c", "[>0;95;0c", "[27;7;97~", "[27;5;46~", "[X", "OZ", "[200~"}) {
    EXPECT_FALSE(key_for_escape_sequence(seq).has_value()) << seq;
  }
}

// The incomplete cases matter most to the back end, which goes on reading while it gets that
// answer. "[A1" checks that nothing may follow the final byte.
TEST(ScanEscapeSequence, KnowsWhereASequenceEnds) {
  const struct { const char* bytes; EscapeScan scan; } cases[] = {
      {"", EscapeScan::incomplete},       {"[", EscapeScan::incomplete},
      {"[27;5;9", EscapeScan::incomplete}, {"[27;5;91~", EscapeScan::complete},
      {"O", EscapeScan::incomplete},      {"OP", EscapeScan::complete},
      {"[[", EscapeScan::incomplete},     {"[[B", EscapeScan::complete},
      {"a", EscapeScan::not_a_sequence},  {"[1\x01", EscapeScan::not_a_sequence},
      {"[A1", EscapeScan::not_a_sequence},
  };
  for (const auto& c : cases) EXPECT_EQ(scan_escape_sequence(c.bytes), c.scan) << c.bytes;
}

// The empty cases fix what must not produce a key: Ctrl with Alt, Alt with a shifted character
// such as '!', and Ctrl with a digit other than 2 and 6.
TEST(KeyForModifiedCharacter, AltAndCtrlOfTheBios) {
  const struct { char32_t c; int mods; std::optional<uint16_t> word; } cases[] = {
      {'a', MOD_ALT, 0x1E00}, {'A', MOD_META, 0x1E00}, {'0', MOD_ALT, 0x8100}, {'=', MOD_ALT, 0x8300},
      {'z', MOD_CTRL, 0x2C1A}, {'6', MOD_CTRL, 0x071E}, {'-', MOD_CTRL, 0x0C1F},
      {'a', MOD_CTRL | MOD_ALT, std::nullopt}, {'!', MOD_ALT, std::nullopt}, {'3', MOD_CTRL, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(key_for_modified_character(c.c, c.mods), c.word) << char(c.c) << c.mods;
}

// The numbers sit at the edges of the groups of twelve, with 0 and 61 just outside. 37 (Ctrl and
// Shift) expects the same word as 25 (Ctrl), and 58 is key (58 - 1) % 12 = 9 of the Alt group,
// F10.
TEST(FunctionNumbers, XtermNumbering) {
  const struct { int n; std::optional<uint16_t> word; } cases[] = {
      {1, 0x3B00}, {10, 0x4400}, {11, 0x8500}, {12, 0x8600}, {13, 0x5400}, {22, 0x5D00}, {25, 0x5E00},
      {34, 0x6700}, {37, 0x5E00}, {49, 0x6800}, {58, 0x7100}, {0, std::nullopt}, {61, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(key_for_function_number(c.n), c.word) << c.n;
}

TEST(TerminfoNames, ModifiedNamedKeys) {
  const struct { const char* name; std::optional<uint16_t> word; } cases[] = {
      {"kHOM5", 0x7700}, {"kEND5", 0x7500}, {"kLFT5", 0x7300}, {"kRIT3", 0x9D00}, {"kDC5", 0x9300},
      {"kUP2", 0x4800}, {"kNXT5", 0x7600}, {"kHOM", std::nullopt}, {"kxIN", std::nullopt}, {"kUP9", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<ModifiedKey> k = named_key_from_terminfo_name(c.name);
    // The name goes on through key_for_named, so one word checks both the key and the modifier
    // digit: "kRIT3" is Right with 3 - 1 = MOD_ALT, 0x9D00.
    const std::optional<uint16_t> w = k ? key_for_named(k->key, k->modifiers) : std::nullopt;
    EXPECT_EQ(w, c.word) << c.name;
  }
}

}  // namespace
}  // namespace orq::gdn
