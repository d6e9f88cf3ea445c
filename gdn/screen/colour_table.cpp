// Derivation of the colour roles from the settings file's colour block.
#include "gdn/screen/colour_table.h"

namespace orq::gdn {

// Turns the settings' colour bytes into drawing attributes: some are copied, others get their
// colours swapped or have the foreground of one byte joined to the background of another.
ColourTable derive_colour_table(const ColourBlock& b) {
  ColourTable t;
  t.frame_text = b[0];
  t.frame_bright = static_cast<uint8_t>(b[0] | 0x08);
  t.frame_reverse = swap_attribute(b[0]);
  t.frame_border = static_cast<uint8_t>(b[9] & 0x0F);
  t.sequence_text = b[1];
  t.sequence_reverse = swap_attribute(b[1]);
  // Keeps the background and forces foreground 0x0C, so 0x5B gives 0x5C.
  t.sequence_mark = static_cast<uint8_t>((b[1] & 0xF0) | 0x0C);
  t.help_line = b[4];
  t.message_text = b[5];
  t.message_frame = swap_attribute(b[5]);
  t.menu_text = b[6];
  t.status_line = b[7];
  t.label_text = b[8];
  t.label_key = static_cast<uint8_t>((b[14] & 0x0F) | (b[8] & 0xF0));
  t.hot_letter = b[12];
  t.menu_selected = b[13];
  t.notice_foreground = static_cast<uint8_t>(b[23] & 0x0F);
  // Any value other than 1 turns the label colours off.
  t.label_colours_on = b[22] == 1;
  return t;
}

}  // namespace orq::gdn
