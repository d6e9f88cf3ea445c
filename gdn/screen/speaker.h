// The speaker layer: start-up speed calibration, single tones and the three
// two-tone signals. A tone has no sound device here: it is recorded (pitch,
// nominal and scaled units) and each signal rings the back end's bell once.
#pragma once

#include <cstdint>

#include "gdn/screen/screen.h"

namespace orq::gdn {

// Measures the machine's loop speed against the monotonic clock for a few
// milliseconds and stores the calibration value (the PC's loop count over
// eight timer ticks divided by 241). Does nothing when already calibrated.
void speaker_calibrate(Screen& screen);
// Records one tone; its units are scaled by the calibration value.
void speaker_tone(Screen& screen, uint16_t pitch, uint16_t units);

void beep_alert(Screen& screen);   // 400/5, 300/10
void beep_refuse(Screen& screen);  // 450/5, 300/10
void beep_badkey(Screen& screen);  // 480/5, 270/10

// count / 241, limited to 16 bits (a count too large gives 0xFFFF).
uint16_t calibration_from_count(uint32_t count);
// units x ((c + 100) >> 1) / 100, at least 1; unchanged when c is 0.
uint16_t scaled_units(uint16_t units, uint16_t calibration);
// The loop count of eight timer ticks, from `count` iterations measured in
// `elapsed_ns` (limited to 32 bits).
uint32_t count_over_eight_ticks(uint64_t count, int64_t elapsed_ns);

// How long the calibration measures (it must not delay start-up).
inline constexpr int64_t CALIBRATION_WINDOW_NS = 5'000'000;
// Tones kept in Screen::tones before the oldest half is dropped.
inline constexpr size_t TONE_RECORD_LIMIT = 4096;

}  // namespace orq::gdn
