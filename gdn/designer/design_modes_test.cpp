// Tests of the mode table's lookups: the results that end the design loop
// have no entry, so asking for their texts or key labels ends the program.
#include "gdn/designer/design_modes.h"

#include <gtest/gtest.h>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

TEST(DesignModesTest, OnlyTheEditingModesHaveEntries) {
  for (Mode m : {Mode::idle, Mode::creating, Mode::resizing}) {
    ASSERT_NE(find_mode(m), nullptr) << static_cast<int>(m);
    EXPECT_EQ(find_mode(m)->mode, m);
  }
  for (Mode m : {Mode::save, Mode::release, Mode::purge, static_cast<Mode>(2)}) {
    EXPECT_EQ(find_mode(m), nullptr) << static_cast<int>(m);
  }
}

TEST(DesignModesDeathTest, TextsAndLabelsOfAModeWithoutAnEntry) {
  struct Case {
    int status;
    void (*act)(DesignerFixture&);
  };
  const Case cases[] = {
      {3403, [](DesignerFixture& f) { set_mode_texts(f.d, Mode::save); }},
      {3403, [](DesignerFixture& f) { set_mode_texts(f.d, static_cast<Mode>(2)); }},
      {3415, [](DesignerFixture& f) { draw_mode_labels(f.d, Mode::purge); }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          DesignerFixture f;
          f.backend.script({BIOS_KEY_SPACE});
          c.act(f);
        },
        testing::ExitedWithCode(c.status & 0xFF), "");
  }
}

}  // namespace
}  // namespace orq::gdn
