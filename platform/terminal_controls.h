// TerminalControls: the control strings of a terminal type, looked up in
// its terminfo entry, for programs that do a little screen work of their
// own (TERMLIST's screen clear and percentage digits). A control that the
// entry lacks is empty, and so is every one for an unknown or empty type;
// such work is then simply not done. Padding specifications ($<...>) are
// taken out: the controls go to terminals that need no delays.
#pragma once

#include <cstdint>
#include <string>

namespace orq::platform {

struct TerminalControls {
  std::string clear;          // clear: clear the screen, cursor home
  std::string save;           // sc: save the cursor position
  std::string restore;        // rc: restore it
  std::string line_start;     // cr: to the start of the line
  std::string up_by;          // cuu: up %p1 lines
  std::string up_one;         // cuu1: up one line
  std::string right_by;       // cuf: right %p1 columns
  std::string right_one;      // cuf1: right one column
};

// The controls of terminal type `type` (the value of TERM).
TerminalControls load_terminal_controls(const std::string& type);

// The bytes that move the cursor up (or right) by n: the parameterised
// control when there is one, otherwise the one-step control n times;
// empty when the terminal can do neither or n is 0.
std::string move_up(const TerminalControls& controls, uint32_t n);
std::string move_right(const TerminalControls& controls, uint32_t n);

// Whether the terminal can save and restore the cursor, go to the start of
// a line and move up and right, which placing text at a remembered spot
// takes.
bool can_place_text(const TerminalControls& controls);

}  // namespace orq::platform
