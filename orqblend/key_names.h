// Printed names of the key codes of keystroke macro sets, as the listing and
// the clash labels of a set merge show them.
#pragma once

#include <cstdint>
#include <string>

namespace orq::orqblend {

// Key code classes: plain codes are one byte b; extended codes are
// 0x0100 + b (stored 0xF1, b); special codes are 0x0200 + b (stored 0xF2, b).
inline constexpr uint16_t EXTENDED_KEY_BASE = 0x0100;
inline constexpr uint16_t SPECIAL_KEY_BASE = 0x0200;
inline constexpr int EXTENDED_KEY_SLOTS = 168;
inline constexpr int SPECIAL_KEY_SLOTS = 46;

// The printed name of a key code: a table name, "?" for an unnamed extended
// or special code, "ESC", a caret form for the other control codes, or the
// character between apostrophes.
std::string key_name(uint16_t key_code);

}  // namespace orq::orqblend
