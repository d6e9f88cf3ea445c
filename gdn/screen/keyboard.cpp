// Keyboard buffer emulation over the back end's key events, with the one-key
// look-ahead that the BIOS "key waiting" test needs.
#include "gdn/screen/keyboard.h"

namespace orq::gdn {
namespace {

// Asks the device for a key within timeout_ms and keeps it as the pending
// key. Returns whether one is pending.
bool fetch(Screen& screen, int timeout_ms) {
  if (screen.pending_key) return true;
  screen.present();
  const KeyEvent event = screen.backend.next_key(timeout_ms);
  switch (event.status) {
    case KeyStatus::key:
      screen.pending_key = event.word;
      return true;
    case KeyStatus::closed:
      screen.end_program(screen.input_closed_status);
    case KeyStatus::timeout:
      break;
  }
  return false;
}

}  // namespace

uint16_t read_key(Screen& screen) {
  while (!fetch(screen, CLOCK_POLL_MS)) {
  }
  const uint16_t key = *screen.pending_key;
  screen.pending_key.reset();
  return key;
}

bool key_waiting(Screen& screen) { return fetch(screen, 0); }

void kbd_flush(Screen& screen) {
  while (key_waiting(screen)) read_key(screen);
}

bool key_ready(Screen& screen) {
  if (!screen.clock_suppressed && screen.clock_hook) screen.clock_hook();
  return key_waiting(screen);
}

uint16_t key_wait(Screen& screen, uint8_t* ascii) {
  while (!key_ready(screen)) fetch(screen, CLOCK_POLL_MS);
  const uint16_t key = read_key(screen);
  if (ascii != nullptr) *ascii = static_cast<uint8_t>(key & 0xFF);
  return key;
}

}  // namespace orq::gdn
