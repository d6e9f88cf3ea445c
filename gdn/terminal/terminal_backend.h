// TerminalBackend: the designer's screen on a real terminal through
// ncursesw. It shows the emulated 80 x 25 screen (code page 437 glyphs as
// Unicode, PC attributes as colours), turns terminal input into BIOS key
// words, rings the bell, asks the terminal for modifyOtherKeys at start and
// gives the terminal back on every way out: shutdown() on a normal end or an
// internal error exit, an exit handler for any other exit, and signal
// handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash signals.
//
// Keys that arrive together are all read before the screen is drawn again:
// a screen presented while more input waits is drawn once that input is
// read, before the next wait for a key (and at the end).
//
// A terminal smaller than 80 x 25 shows a one-line message instead of the
// screen; keys are then ignored until it is large enough, except Q (or
// Ctrl-C), which quits: the keyboard then counts as gone.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "gdn/screen/screen_backend.h"
#include "platform/env.h"
#include "platform/status.h"

namespace orq::gdn {

class TerminalBackend : public ScreenBackend {
 public:
  // Takes over the terminal on standard input and output; fails (ENOTTY)
  // when they are no terminal or the terminal type is unusable. The clock
  // comes from `env`, which must outlive the back end.
  static platform::Status open(platform::Env& env, std::unique_ptr<TerminalBackend>* out);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  int video_mode() override;
  void present(std::span<const Cell> cells, const CursorView& cursor) override;
  KeyEvent next_key(int timeout_ms) override;
  void bell() override;
  int64_t monotonic_ns() override;
  platform::LocalTime local_now() override;
  void shutdown() override;

  // How many times the screen has been drawn on the terminal.
  int draws() const { return draws_; }

 private:
  explicit TerminalBackend(platform::Env& env);
  bool too_small() const;
  void draw();
  void draw_size_message();
  void handle_resize();
  bool input_gone() const;
  // Whether bytes from the terminal wait to be read.
  bool input_waiting() const;
  // Decodes what follows an ESC; false when it stands for no key.
  bool read_escape(uint16_t* word);
  bool decode_function_key(int code, int extra_modifiers, uint16_t* word);

  platform::Env& env_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool active_ = false;
  bool colour_ = false;
  std::vector<Cell> cells_;
  CursorView cursor_;
  bool draw_owed_ = false;  // a screen was presented while input waited
  int draws_ = 0;
};

}  // namespace orq::gdn
