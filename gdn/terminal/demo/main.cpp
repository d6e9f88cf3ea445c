// gdn_screen_demo: a small program on the terminal back end. It shows a
// screen with its process id, reports every key word it reads (and how many
// times the screen had been drawn when it read it), and opens a
// menu on F10 (a message box, an internal error box, or quit, which ends with
// status 0), so the terminal path can be driven from outside (tmux) and
// checked.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "gdn/screen/colour_table.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/keyboard.h"
#include "gdn/screen/memory.h"
#include "gdn/screen/menu.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/popup_window.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"
#include "gdn/terminal/terminal_backend.h"
#include "platform/env.h"

namespace {

using namespace orq::gdn;

constexpr ColourBlock DEMO_COLOURS = {0x17, 0x1E, 0, 0, 0x30, 0x4F, 0x70, 0x30, 0x30, 0x07, 0, 0,
                                      0x74, 0x0F, 0x3E, 0, 0, 0, 0, 0, 0, 0, 1, 0x0E};

void show_key(Screen& screen, uint16_t key, int count, int draws) {
  char text[64];
  std::snprintf(text, sizeof text, "Last key: %04X   Keys: %d ", key, count);
  screen_put(screen, 2, 2, text, false, screen.colours.frame_text);
  std::snprintf(text, sizeof text, "Draws: %d ", draws);
  screen_put(screen, 2, 40, text, false, screen.colours.frame_text);
}

}  // namespace

int main() {
  std::unique_ptr<TerminalBackend> backend;
  const orq::platform::Status status = TerminalBackend::open(orq::platform::default_env(), &backend);
  if (!status.ok()) {
    std::cerr << "gdn_screen_demo: no usable terminal: " << status.text() << "\n";
    return 2;
  }
  Screen screen(*backend, std::cout);
  guard_allocations(screen);
  speaker_calibrate(screen);
  screen.colours = derive_colour_table(DEMO_COLOURS);
  screen_fill(screen, screen.colours.frame_text, ' ');
  screen_put(screen, 0, 0, std::string(80, ' '), false, screen.colours.label_text);
  screen_put(screen, 0, 1, "Screen toolkit demo \xFA F10 menu", false, screen.colours.label_text);
  char pid_text[32];
  std::snprintf(pid_text, sizeof pid_text, "Process %d", static_cast<int>(getpid()));
  screen_put(screen, 1, 2, pid_text, false, screen.colours.frame_text);
  show_key(screen, 0, 0, backend->draws());
  // Colour samples: grey on black (the default colours) and grey on grey.
  screen_put(screen, 3, 2, "Grey", false, 0x07);
  screen_put(screen, 3, 7, "grey", false, 0x77);
  set_cursor_position(screen, 2, 2);
  cursor_set_kind(screen, 2);

  bool quit = false;
  PopupWindow menu;
  menu.row = 4;
  menu.col = 10;
  menu.title = "Demo";
  menu.lines = {"Show message", "internal Error", "Quit demo"};
  menu.hot_letters = "SEQ";
  menu.item_count = 3;
  menu.attr_normal = &screen.colours.menu_text;
  menu.attr_selected = &screen.colours.menu_selected;
  menu.attr_hot = &screen.colours.hot_letter;
  menu.on_select = [&](int line, uint16_t*) {
    if (line == 0) {
      PopupWindow box = message_window(screen, {"A message box from the screen toolkit demo"});
      message_box(screen, box);
    } else if (line == 1) {
      internal_error(screen, 3500);
    } else {
      quit = true;
    }
    return 0;
  };

  int count = 0;
  while (!quit) {
    const uint16_t key = key_wait(screen);
    show_key(screen, key, ++count, backend->draws());
    if (key == BIOS_KEY_F10) menu_run(screen, menu, true);
  }
  screen.end_program(0);
}
