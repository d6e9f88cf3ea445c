// ColourTable: the attribute bytes every drawing uses, derived once from the
// 24-byte colour block of the designer settings file.
#pragma once

#include <array>
#include <cstdint>

namespace orq::gdn {

inline constexpr int COLOUR_BLOCK_SIZE = 24;
using ColourBlock = std::array<uint8_t, COLOUR_BLOCK_SIZE>;

struct ColourTable {
  uint8_t frame_text = 0x07;
  uint8_t frame_bright = 0x0F;
  uint8_t frame_reverse = 0x70;
  uint8_t frame_border = 0x07;
  uint8_t sequence_text = 0x07;
  uint8_t sequence_reverse = 0x70;
  uint8_t sequence_mark = 0x0C;
  uint8_t help_line = 0x07;
  uint8_t message_text = 0x07;
  uint8_t message_frame = 0x70;
  uint8_t menu_text = 0x07;
  uint8_t status_line = 0x07;
  uint8_t label_text = 0x07;
  uint8_t label_key = 0x0F;
  uint8_t hot_letter = 0x0F;
  uint8_t menu_selected = 0x70;
  uint8_t notice_foreground = 0x0F;  // foreground nibble only
  bool label_colours_on = true;
};

// Foreground (bits 0-2) and background (bits 4-6) exchanged; intensity and
// blink stay where they are.
constexpr uint8_t swap_attribute(uint8_t a) {
  return static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
}

ColourTable derive_colour_table(const ColourBlock& block);

// The attribute of the "One moment, please..." text and the cancel warning:
// the background of message_text with the notice foreground.
constexpr uint8_t notice_attribute(const ColourTable& t) {
  return static_cast<uint8_t>((t.message_text & 0xF0) | t.notice_foreground);
}

}  // namespace orq::gdn
