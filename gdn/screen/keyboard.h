// The keyboard layer: BIOS-style read and test of the key buffer, the
// flush, and key_ready / key_wait, which keep the status-line clock running
// while the program waits (unless clock_suppressed is set).
#pragma once

#include <cstdint>

#include "gdn/screen/screen.h"

namespace orq::gdn {

// Waits for the next key and removes it. When the keyboard is gone for good
// the program ends with Screen::input_closed_status (INPUT_CLOSED_STATUS
// unless the internal error box is up).
uint16_t read_key(Screen& screen);
// True when a key is waiting; it stays in the buffer.
bool key_waiting(Screen& screen);
// Reads and discards keys while any is waiting.
void kbd_flush(Screen& screen);
// Refreshes the clock (unless suppressed), then tells whether a key waits.
bool key_ready(Screen& screen);
// Repeats key_ready until a key waits, then reads it; `ascii` (optional)
// receives its character byte.
uint16_t key_wait(Screen& screen, uint8_t* ascii = nullptr);

// How long key_wait sleeps in the device between two clock refreshes.
inline constexpr int CLOCK_POLL_MS = 500;

}  // namespace orq::gdn
