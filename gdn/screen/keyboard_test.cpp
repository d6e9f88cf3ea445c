// Tests of the keyboard layer: buffer, flush, clock hook and look-ahead.
#include "gdn/screen/keyboard.h"

#include <gtest/gtest.h>

#include "gdn/screen/key_codes.h"
#include "gdn/screen/screen_fixture.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

TEST(Keyboard, KeyWaitingKeepsTheKeyAndReadRemovesIt) {
  ScreenFixture f;
  f.backend.type_ahead({0x1E61});
  EXPECT_TRUE(key_waiting(f.screen));
  // The second call must find the key kept in pending_key by the first, without taking another
  // from the device.
  EXPECT_TRUE(key_waiting(f.screen));
  EXPECT_EQ(read_key(f.screen), 0x1E61);
  EXPECT_FALSE(key_waiting(f.screen));
}

TEST(Keyboard, FlushDiscardsOnlyKeysAlreadyTyped) {
  ScreenFixture f;
  f.backend.type_ahead({0x1E61, 0x3062});
  f.backend.script({0x2E63});
  // The flush asks with a timeout of 0, so it drains the two keys typed ahead. The scripted key is
  // delivered only to a real wait and must survive for key_wait.
  kbd_flush(f.screen);
  uint8_t ascii = 0;
  EXPECT_EQ(key_wait(f.screen, &ascii), 0x2E63);
  EXPECT_EQ(ascii, 'c');
  EXPECT_EQ(f.backend.keys_left(), 0u);
}

TEST(Keyboard, ClockRunsWhileWaitingUnlessSuppressed) {
  for (bool suppressed : {false, true}) {
    ScreenFixture f;
    int calls = 0;
    f.screen.clock_hook = [&] { ++calls; };
    f.screen.clock_suppressed = suppressed;
    f.backend.idle(60);
    f.backend.idle(60);
    f.backend.script({BIOS_KEY_ENTER});
    EXPECT_EQ(key_wait(f.screen), BIOS_KEY_ENTER);
    // The fourth refresh happens when key_ready runs again and finds the key that the third wait
    // left pending.
    EXPECT_EQ(calls, suppressed ? 0 : 4);  // before each of the three waits, and once more
    EXPECT_EQ(f.backend.local_now().minute, 32);
  }
}

TEST(Keyboard, ScreenIsPresentedBeforeEachKey) {
  ScreenFixture f;
  set_cursor_position(f.screen, 3, 4);
  put_text(f.screen, "Hi", 0x1F);
  f.backend.script({BIOS_KEY_SPACE});
  key_wait(f.screen);
  ASSERT_EQ(f.backend.frames.size(), 1u);
  // The frame recorded with the key must already hold the text, as fetch presents the screen
  // before it asks the device. The two characters written at column 4 leave the cursor at column
  // 6.
  EXPECT_EQ(f.backend.frame_row(0, 3).substr(4, 2), "Hi");
  EXPECT_EQ(f.backend.frames[0].cursor.row, 3);
  EXPECT_EQ(f.backend.frames[0].cursor.col, 6);
}

TEST(KeyboardDeathTest, KeyboardGoneEndsTheProgram) {
  // With nothing scripted, fetch sees the keyboard as closed and ends the program. No error box is
  // up, so the status is the default INPUT_CLOSED_STATUS.
  EXPECT_EXIT(
      {
        ScreenFixture f;
        key_wait(f.screen);
      },
      testing::ExitedWithCode(INPUT_CLOSED_STATUS), "key script is used up");
}

}  // namespace
}  // namespace orq::gdn
