// Speaker calibration, tones and signals.
#include "gdn/screen/speaker.h"

#include <algorithm>

namespace orq::gdn {
namespace {

// Eight ticks of the PC timer (65536 / 1193182 s each), in nanoseconds.
constexpr int64_t EIGHT_TICKS_NS = 8LL * 65536LL * 1'000'000'000LL / 1'193'182LL;

void signal(Screen& screen, uint16_t pitch1, uint16_t pitch2, uint16_t pitch2_units) {
  speaker_tone(screen, pitch1, 5);
  speaker_tone(screen, pitch2, pitch2_units);
  screen.backend.bell();
}

}  // namespace

uint16_t calibration_from_count(uint32_t count) {
  // The limit comes before the narrowing cast, which would otherwise wrap large quotients to small
  // values.
  return static_cast<uint16_t>(std::min<uint32_t>(count / 241, 0xFFFF));
}

uint16_t scaled_units(uint16_t units, uint16_t calibration) {
  if (calibration == 0) return units;
  // A calibration of 100 gives factor 100 and leaves units unchanged; 300 gives 200 and doubles
  // them. The largest product, 65535 * 32817, still fits 32 bits.
  const uint32_t factor = (static_cast<uint32_t>(calibration) + 100) >> 1;
  const uint32_t scaled = static_cast<uint32_t>(units) * factor / 100;
  if (scaled == 0) return 1;
  return static_cast<uint16_t>(std::min<uint32_t>(scaled, 0xFFFF));
}

uint32_t count_over_eight_ticks(uint64_t count, int64_t elapsed_ns) {
  if (elapsed_ns <= 0) return 0xFFFFFFFFu;
  // The division runs in floating point because the product can exceed 64 bits; the limit is
  // tested before the cast, since converting an out-of-range value is undefined.
  const long double ticks = static_cast<long double>(count) * EIGHT_TICKS_NS / elapsed_ns;
  return ticks >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(ticks);
}

void speaker_calibrate(Screen& screen) {
  // Zero doubles as the mark for "not yet measured".
  if (screen.calibration != 0) return;
  // Being volatile keeps the compiler from removing the counting loop.
  volatile uint32_t spin = 0;
  uint64_t count = 0;
  const int64_t start = screen.backend.monotonic_ns();
  int64_t elapsed = 0;
  do {
    // Reading the clock only once per 256 steps keeps its cost from dominating the count.
    for (int i = 0; i < 256; ++i) spin = spin + 1;
    count += 256;
    elapsed = screen.backend.monotonic_ns() - start;
  } while (elapsed < CALIBRATION_WINDOW_NS);
  screen.calibration = calibration_from_count(count_over_eight_ticks(count, elapsed));
}

void speaker_tone(Screen& screen, uint16_t pitch, uint16_t units) {
  // Dropping 2048 records at once avoids shifting the vector on every further tone.
  if (screen.tones.size() >= TONE_RECORD_LIMIT) {
    screen.tones.erase(screen.tones.begin(), screen.tones.begin() + TONE_RECORD_LIMIT / 2);
  }
  screen.tones.push_back(ToneRecord{pitch, units, scaled_units(units, screen.calibration)});
}

void beep_alert(Screen& screen) { signal(screen, 400, 300, 10); }
void beep_refuse(Screen& screen) { signal(screen, 450, 300, 10); }
void beep_badkey(Screen& screen) { signal(screen, 480, 270, 10); }

}  // namespace orq::gdn
