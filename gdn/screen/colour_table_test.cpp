// Tests of the colour roles derived from the colour block.
#include "gdn/screen/colour_table.h"

#include <gtest/gtest.h>

namespace orq::gdn {
namespace {

// Checks swap_attribute on single bytes and then derive_colour_table on a block whose used bytes
// are set one by one, so that a role taken from the wrong byte shows up.
TEST(SwapAttribute, ExchangesColoursKeepsIntensityAndBlink) {
  const struct { uint8_t in, out; } cases[] = {{0x17, 0x71}, {0x1F, 0x79}, {0x9E, 0xE9}, {0x00, 0x00}, {0xF8, 0x8F}};
  for (const auto& c : cases) EXPECT_EQ(swap_attribute(c.in), c.out) << int(c.in);
}

TEST(ColourTable, EveryRoleFromItsByte) {
  ColourBlock b{};
  // The remainder by 15 keeps the filler within a byte: the largest value is 0x11 * 14 + 1 = 239.
  for (int i = 0; i < COLOUR_BLOCK_SIZE; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(0x11 * (i % 15) + 1);
  b[0] = 0x1E;
  b[1] = 0x5B;
  b[4] = 0x30;
  b[5] = 0x4F;
  b[6] = 0x70;
  b[7] = 0x2F;
  b[8] = 0x3A;
  b[9] = 0x6C;
  b[12] = 0x74;
  b[13] = 0x0F;
  b[14] = 0x9D;
  b[22] = 1;
  b[23] = 0xE6;
  const ColourTable t = derive_colour_table(b);
  EXPECT_EQ(t.frame_text, 0x1E);
  EXPECT_EQ(t.frame_bright, 0x1E);
  // 0x1E keeps its intensity bit 0x08, while foreground 6 and background 1 trade places: 0x69.
  EXPECT_EQ(t.frame_reverse, 0x69);
  EXPECT_EQ(t.frame_border, 0x0C);
  EXPECT_EQ(t.sequence_text, 0x5B);
  EXPECT_EQ(t.sequence_reverse, 0x3D);
  EXPECT_EQ(t.sequence_mark, 0x5C);
  EXPECT_EQ(t.help_line, 0x30);
  EXPECT_EQ(t.message_text, 0x4F);
  EXPECT_EQ(t.message_frame, 0x7C);
  EXPECT_EQ(t.menu_text, 0x70);
  EXPECT_EQ(t.status_line, 0x2F);
  EXPECT_EQ(t.label_text, 0x3A);
  // Foreground D of 0x9D on background 3 of 0x3A.
  EXPECT_EQ(t.label_key, 0x3D);
  EXPECT_EQ(t.hot_letter, 0x74);
  EXPECT_EQ(t.menu_selected, 0x0F);
  EXPECT_EQ(t.notice_foreground, 0x06);
  EXPECT_TRUE(t.label_colours_on);
  EXPECT_EQ(notice_attribute(t), 0x46);

  // The first block already had intensity set in b[0]; 0x12 shows the bit being added.
  b[0] = 0x12;
  b[22] = 2;
  const ColourTable u = derive_colour_table(b);
  EXPECT_EQ(u.frame_bright, 0x1A);
  EXPECT_FALSE(u.label_colours_on);
}

}  // namespace
}  // namespace orq::gdn
