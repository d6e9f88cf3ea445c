// Key words as the BIOS keyboard service returns them (scan code in the high
// byte, character in the low byte) and the scan codes the toolkit compares.
#pragma once

#include <cstdint>

namespace orq::gdn {

// These are compared with scan_code(key), not with a whole key word: BIOS_KEY_ENTER is 0x1C0D and
// its high byte 0x1C equals SCAN_ENTER.
inline constexpr uint8_t SCAN_ESC = 0x01;
inline constexpr uint8_t SCAN_ENTER = 0x1C;
inline constexpr uint8_t SCAN_HOME = 0x47;
inline constexpr uint8_t SCAN_UP = 0x48;
inline constexpr uint8_t SCAN_END = 0x4F;
inline constexpr uint8_t SCAN_DOWN = 0x50;

inline constexpr uint16_t BIOS_KEY_ESC = 0x011B;
inline constexpr uint16_t BIOS_KEY_ENTER = 0x1C0D;
inline constexpr uint16_t BIOS_KEY_SPACE = 0x3920;
inline constexpr uint16_t BIOS_KEY_BACKSPACE = 0x0E08;
inline constexpr uint16_t BIOS_KEY_TAB = 0x0F09;
// Shares scan code 0x0F with Tab and differs only in the low byte, so telling the two apart takes
// the whole word.
inline constexpr uint16_t BIOS_KEY_SHIFT_TAB = 0x0F00;
// The cursor and editing keys have a zero low byte; key_ascii gives 0 for them and only the scan
// code tells which key it was.
inline constexpr uint16_t BIOS_KEY_HOME = 0x4700;
inline constexpr uint16_t BIOS_KEY_UP = 0x4800;
inline constexpr uint16_t BIOS_KEY_PAGE_UP = 0x4900;
inline constexpr uint16_t BIOS_KEY_LEFT = 0x4B00;
inline constexpr uint16_t BIOS_KEY_RIGHT = 0x4D00;
inline constexpr uint16_t BIOS_KEY_END = 0x4F00;
inline constexpr uint16_t BIOS_KEY_DOWN = 0x5000;
inline constexpr uint16_t BIOS_KEY_PAGE_DOWN = 0x5100;
inline constexpr uint16_t BIOS_KEY_INSERT = 0x5200;
inline constexpr uint16_t BIOS_KEY_DELETE = 0x5300;
// With Ctrl the high byte changes too, so a test against SCAN_HOME or SCAN_END does not match
// these two.
inline constexpr uint16_t BIOS_KEY_CTRL_HOME = 0x7700;
inline constexpr uint16_t BIOS_KEY_CTRL_END = 0x7500;
inline constexpr uint16_t BIOS_KEY_F1 = 0x3B00;  // F1..F10 are 0x3B00..0x4400
inline constexpr uint16_t BIOS_KEY_F2 = 0x3C00;
inline constexpr uint16_t BIOS_KEY_F3 = 0x3D00;
inline constexpr uint16_t BIOS_KEY_F10 = 0x4400;
inline constexpr uint16_t BIOS_KEY_CTRL_A = 0x1E01;
inline constexpr uint16_t BIOS_KEY_CTRL_C = 0x2E03;
inline constexpr uint16_t BIOS_KEY_CTRL_D = 0x2004;
inline constexpr uint16_t BIOS_KEY_CTRL_AT = 0x0300;
// The low byte 0x1B is the same as that of Esc; only the scan code, 0x1A against 0x01, separates
// them.
inline constexpr uint16_t BIOS_KEY_CTRL_LEFT_BRACKET = 0x1A1B;
inline constexpr uint16_t BIOS_KEY_CTRL_RIGHT_BRACKET = 0x1B1D;

constexpr uint8_t scan_code(uint16_t key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t key_ascii(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }

}  // namespace orq::gdn
