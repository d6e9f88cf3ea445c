// Terminal input to BIOS key words (scan code high byte, character low byte,
// US keyboard layout). The terminal back end hands over what the terminal
// library has decoded (characters as Unicode code points, named keys with
// their modifiers, xterm-style terminfo key names) and the escape sequences
// it did not know; everything that decides which BIOS word a key is lives
// here, so it can be checked without a terminal.
//
// The key for Ctrl [ is 0x1A1B. A plain Ctrl-[ is indistinguishable from
// Esc on a terminal, so it comes either in the long forms that
// modifyOtherKeys (ESC [ 27 ; 5 ; 91 ~) or CSI u (ESC [ 91 ; 5 u) send, or as
// the fallback key Ctrl-\ (byte 0x1C), which every terminal can send.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orq::gdn {

enum class NamedKey {
  up, down, left, right, home, end, page_up, page_down, insert, del,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  back_tab, enter, backspace, tab, escape,
};

// Modifier bits as xterm reports them (its parameter minus 1).
inline constexpr int MOD_SHIFT = 1;
inline constexpr int MOD_ALT = 2;
inline constexpr int MOD_CTRL = 4;
inline constexpr int MOD_META = 8;  // taken as Alt

// The byte that stands in for Ctrl [ on every terminal (Ctrl-\).
inline constexpr char32_t CTRL_LEFT_BRACKET_FALLBACK = 0x1C;

// A character as typed (ASCII, control bytes, or a code page 437 character
// as Unicode). Nothing for characters that no PC key produces.
std::optional<uint16_t> key_for_character(char32_t code_point);
// A character reported with modifiers (modifyOtherKeys, CSI u, ESC prefix).
std::optional<uint16_t> key_for_modified_character(char32_t code_point, int modifiers);
std::optional<uint16_t> key_for_named(NamedKey key, int modifiers);
// Function key n as xterm-like terminfo numbers them: 1-12 plain, 13-24
// shifted, 25-36 with Ctrl, 37-48 with Ctrl and Shift, 49-60 with Alt.
std::optional<uint16_t> key_for_function_number(int n);

struct ModifiedKey {
  NamedKey key;
  int modifiers;
};
// An extended terminfo key name with a modifier digit ("kUP5", "kHOM5",
// "kDC3", ...).
std::optional<ModifiedKey> named_key_from_terminfo_name(std::string_view name);

enum class EscapeScan {
  incomplete,       // more bytes belong to the sequence
  complete,         // the bytes form one whole sequence
  not_a_sequence,   // ESC followed by something else (an Alt key or Esc)
};
// Classifies the bytes read after an ESC so far.
EscapeScan scan_escape_sequence(std::string_view after_esc);
// The key of a complete sequence (the bytes after ESC); nothing for
// sequences that stand for no PC key.
std::optional<uint16_t> key_for_escape_sequence(std::string_view after_esc);

// Longest escape sequence the back end collects before it gives up on one.
inline constexpr size_t MAX_ESCAPE_SEQUENCE = 32;

}  // namespace orq::gdn
