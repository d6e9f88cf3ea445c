// TerminalScreen: the lister's screen work on the controlling terminal. It
// clears the screen at the start (the mode switch) and shows the percentage
// digits in the three blanks printed after each display start. The control
// strings come from the terminal's terminfo entry; what the entry lacks is
// not done (no clear without "clear"; no digits unless the cursor can be
// saved, restored and moved), so a dumb terminal gets nothing at all.
//
// The place of those blanks is kept relative to the standard output: the
// line count and column that the Console reports when the display starts.
// A redraw saves the terminal's cursor, moves up by the lines printed since
// then, returns to the line's start and moves right to the first digit's
// column, writes the digits and restores the cursor, so the next printed
// text continues where it would have. The movement is
// relative, so it stays right when the screen scrolls. When the standard
// output does not go to this terminal the digits still show, on the top line
// (where the cursor stays after the clear) at the blanks' column.
//
// Nothing of this goes into the standard output. A failed terminal write is
// ignored: the display is a courtesy and never stops a run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file.h"
#include "platform/terminal_controls.h"
#include "termlist/console.h"
#include "termlist/progress_display.h"

namespace orq::termlist {

class TerminalScreen : public ProgressScreen {
 public:
  // `tty` may be null (no controlling terminal): then nothing is shown.
  // `controls` are those of the terminal's type.
  TerminalScreen(std::unique_ptr<platform::File> tty, platform::TerminalControls controls,
                 Console& console)
      : tty_(std::move(tty)), controls_(std::move(controls)), console_(console) {}

  // Clears the screen and homes the cursor.
  void clear();
  void mark() override;
  void show(uint32_t percent) override;

 private:
  void send(const std::string& bytes);

  std::unique_ptr<platform::File> tty_;
  platform::TerminalControls controls_;
  Console& console_;
  uint32_t mark_line_ = 0;
  uint32_t mark_column_ = 0;
  int64_t last_shown_ = -1;  // percentage on screen since the mark
};

}  // namespace orq::termlist
