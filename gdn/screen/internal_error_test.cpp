// Tests of the internal error box and the guarded memory routines. The box
// ends the program, so these run as death tests; the exit handler prints
// what the test checks.
#include "gdn/screen/internal_error.h"

#include <gtest/gtest.h>

#include <iostream>
#include <new>

#include "gdn/screen/memory.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/screen_fixture.h"

namespace orq::gdn {
namespace {

// Runs the box for `number` with the keys given and reports the shown
// screen on the error stream before the program ends.
void run_box(int number, std::initializer_list<uint16_t> keys) {
  ScreenFixture f;
  f.backend.script(keys);
  // internal_error does not return, so this handler is the last chance to look at the fixture,
  // which is still alive while run_box is on the stack. What it prints on the error stream is the
  // text the patterns in EXPECT_EXIT are matched against.
  f.screen.exit_handler = [&](int status) {
    // The screen when the last key was taken (the last one shown if none was).
    const std::vector<Cell>& box = f.backend.frames.empty() ? f.backend.shown : f.backend.frames.back().cells;
    std::cerr << "status " << status << "; heading at " << row_text(box, 4).find("Error #")
              << "; bells " << f.backend.bells << "; keys left " << f.backend.keys_left()
              << "; clock suppressed " << f.screen.clock_suppressed << "; notice "
              << (row_text(f.backend.shown, 5).substr(29, 21) == ONE_MOMENT_TEXT) << "; shut down "
              << f.backend.shut_down << "; bar " << row_text(box, 15).substr(23, 28) << "\n";
  };
  internal_error(f.screen, number);
}

TEST(InternalErrorDeathTest, HeadingColumnAndExitStatus) {
  // The exit status keeps the low 8 bits: 3300 - 12 * 256 = 228, while the handler itself still
  // receives the full 3300.
  EXPECT_EXIT(run_box(3300, {BIOS_KEY_SPACE}), testing::ExitedWithCode(3300 & 0xFF),
              "status 3300; heading at 30; bells 1;");
  EXPECT_EXIT(run_box(3500, {BIOS_KEY_SPACE}), testing::ExitedWithCode(172), "status 3500; heading at 30;");
  // Esc does not answer the box, so this run ends because the script is used up, still with status
  // 7. The one-digit number moves the heading from column 30 to 32.
  EXPECT_EXIT(run_box(7, {BIOS_KEY_ESC}), testing::ExitedWithCode(7), "heading at 32;");
}

TEST(InternalErrorDeathTest, WaitsForTheSpaceBarThenShowsTheNotice) {
  // Three bells are expected: the one a lone space bar also gives, plus two for the refused Enter
  // and 'a'. The Enter after the space bar stays unread, hence one key left. In the pattern, the
  // dots before "Press" and after "continue" are wildcards that match the bar's edge cells at
  // columns 23 and 50.
  EXPECT_EXIT(run_box(3409, {BIOS_KEY_ENTER, 0x1E61, BIOS_KEY_SPACE, BIOS_KEY_ENTER}),
              testing::ExitedWithCode(3409 & 0xFF),
              "bells 3; keys left 1; clock suppressed 1; notice 1; shut down 1; bar .Press spacebar to continue.");
}

TEST(InternalErrorDeathTest, KeyboardGoneAtTheBoxStillEndsWithTheNumber) {
  // With no key at all no frame is recorded, so run_box falls back to the shown screen. The status
  // must be the error number, not the INPUT_CLOSED_STATUS that read_key otherwise ends with.
  EXPECT_EXIT(run_box(3300, {}), testing::ExitedWithCode(3300 & 0xFF), "status 3300; heading at 30; bells 1;");
  EXPECT_EXIT(run_box(3500, {BIOS_KEY_ENTER}), testing::ExitedWithCode(172), "status 3500;");
}

TEST(InternalErrorDeathTest, BoxCells) {
  const auto check = [] {
    ScreenFixture f;
    f.backend.script({BIOS_KEY_SPACE});
    f.screen.exit_handler = [&](int) {
      // The last frame is the screen at the moment the space bar was taken, so it still holds the
      // box and not the notice that follows.
      const std::vector<Cell>& c = f.backend.frames.back().cells;
      const uint8_t frame = f.screen.colours.message_frame;
      const auto at = [&](int r, int col) { return c[static_cast<size_t>(r * SCREEN_COLS + col)]; };
      // The box covers rows 3 to 16 and columns 19 to 56. The cells at (3, 18) and (17, 19) lie
      // just outside and must still be default cells. The 34-column text comparisons include the
      // trailing blanks, so leftovers behind a shorter line would fail too.
      bool ok = at(3, 19) == Cell{219, frame} && at(3, 20) == Cell{223, frame} && at(3, 55) == Cell{223, frame} &&
                at(3, 56) == Cell{219, frame} && at(16, 20) == Cell{220, frame} && at(10, 19) == Cell{219, frame} &&
                at(10, 20) == Cell{' ', frame} && at(15, 23) == Cell{221, f.screen.colours.message_text} &&
                at(15, 50) == Cell{222, f.screen.colours.message_text} && at(3, 18) == Cell{} &&
                at(17, 19) == Cell{} && row_text(c, 6).substr(21, 34) == "An internal program error has been" &&
                row_text(c, 13).substr(21, 34) == "Technical Support department.     " &&
                at(13, 21).attr == frame && f.backend.frames.back().cursor.shape == 0x1000;
      std::cerr << (ok ? "box ok" : "box wrong") << "\n";
    };
    internal_error(f.screen, 3402);
  };
  EXPECT_EXIT(check(), testing::ExitedWithCode(3402 & 0xFF), "box ok");
}

TEST(MemoryDeathTest, FailuresEndInTheirInternalErrors) {
  const auto release_null = [] {
    // The scripted space bar lets the box finish. An empty block must end in error 3301, whose low
    // 8 bits are 229.
    ScreenFixture f;
    f.backend.script({BIOS_KEY_SPACE});
    MemBlock none;
    mem_free(f.screen, none);
  };
  EXPECT_EXIT(release_null(), testing::ExitedWithCode(3301 & 0xFF), "");
  const auto new_fails = [] {
    ScreenFixture f;
    f.backend.script({BIOS_KEY_SPACE});
    // The handler is global to the process, but a death test runs in a child process, so it does
    // not stay installed for the other tests. Calling it directly avoids having to exhaust memory
    // for real.
    guard_allocations(f.screen);
    std::get_new_handler()();  // what operator new calls when memory runs out
  };
  EXPECT_EXIT(new_fails(), testing::ExitedWithCode(3300 & 0xFF), "");
}

TEST(Memory, AllocationsAndDuplicates) {
  ScreenFixture f;
  MemBlock block = mem_alloc(f.screen, 64);
  ASSERT_TRUE(block);
  // Writes the last of the 64 bytes, to show that the whole requested size can be used.
  block[63] = 1;
  mem_free(f.screen, block);
  // mem_free must leave the caller's handle empty, because releasing an empty block is itself an
  // internal error.
  EXPECT_FALSE(block);
  const MemText copy = mem_strdup(f.screen, "field Name");
  EXPECT_STREQ(copy.get(), "field Name");
}

}  // namespace
}  // namespace orq::gdn
