// Tests of the tone layer: the signals, the unit scaling and calibration.
#include "gdn/screen/speaker.h"

#include <gtest/gtest.h>

#include "gdn/screen/screen_fixture.h"

namespace orq::gdn {
namespace {

// Each case gets a fresh fixture, so the tone list and the bell count start from nothing for every
// signal. With the calibration at 100 the played units equal the nominal ones, which is why the
// last two numbers of each record match.
TEST(Signals, TwoTonesAndOneBellEach) {
  struct Case {
    void (*signal)(Screen&);
    ToneRecord first, second;
  };
  const Case cases[] = {
      {beep_alert, {400, 5, 5}, {300, 10, 10}},
      {beep_refuse, {450, 5, 5}, {300, 10, 10}},
      {beep_badkey, {480, 5, 5}, {270, 10, 10}},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    f.screen.calibration = 100;
    c.signal(f.screen);
    ASSERT_EQ(f.screen.tones.size(), 2u);
    EXPECT_EQ(f.screen.tones[0], c.first);
    EXPECT_EQ(f.screen.tones[1], c.second);
    EXPECT_EQ(f.backend.bells, 1);
  }
}

// The factor is (calibration + 100) / 2 percent in whole numbers. For 0xFFFF that is 32817, and 10
// * 32817 / 100 is cut to 3281.
TEST(ScaledUnits, ByCalibrationValue) {
  const struct { uint16_t units, calibration, expected; } cases[] = {
      {5, 0, 5},        // not calibrated: unscaled
      {10, 100, 10},    // nominal machine
      {10, 300, 20},    // (300 + 100) / 2 = 200%
      {5, 1, 2},        // 5 * 50 / 100
      {1, 1, 1},        // 0 becomes 1
      {10, 0xFFFF, 3281},
      {0xFFFF, 0xFFFF, 0xFFFF},  // limited to 16 bits
  };
  for (const auto& c : cases) EXPECT_EQ(scaled_units(c.units, c.calibration), c.expected) << c.units << "/" << c.calibration;
}

// At 300 the factor is 200%, so 7 nominal units play as 14. A bare tone rings no bell, unlike the
// signals above.
TEST(SpeakerTone, RecordsNominalAndPlayedUnits) {
  ScreenFixture f;
  f.screen.calibration = 300;
  speaker_tone(f.screen, 1000, 7);
  ASSERT_EQ(f.screen.tones.size(), 1u);
  EXPECT_EQ(f.screen.tones[0], (ToneRecord{1000, 7, 14}));
  EXPECT_EQ(f.backend.bells, 0);
}

TEST(Calibration, CountIsDividedBy241AndLimited) {
  EXPECT_EQ(calibration_from_count(24100), 100);
  // A count below 241 gives 0, the value that scaled_units treats as not calibrated.
  EXPECT_EQ(calibration_from_count(240), 0);
  EXPECT_EQ(calibration_from_count(241u * 0xFFFF), 0xFFFF);
  EXPECT_EQ(calibration_from_count(0xFFFFFFFFu), 0xFFFF);
  // 1000 iterations in one timer tick's worth of time are 8000 in eight.
  EXPECT_EQ(count_over_eight_ticks(1000, 54925401), 8000u);
  // The result saturates at 32 bits instead of wrapping.
  EXPECT_EQ(count_over_eight_ticks(1ull << 40, 1), 0xFFFFFFFFu);
}

TEST(Calibration, MeasuresOnceAgainstTheBackEndClock) {
  ScreenFixture f;  // the test clock moves 1 ms per look
  speaker_calibrate(f.screen);
  EXPECT_NE(f.screen.calibration, 0);
  // Any nonzero value counts as already measured, so a second call must leave this one alone.
  f.screen.calibration = 123;
  speaker_calibrate(f.screen);
  EXPECT_EQ(f.screen.calibration, 123);
}

}  // namespace
}  // namespace orq::gdn
