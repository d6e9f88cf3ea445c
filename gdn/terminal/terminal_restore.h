// Giving the terminal back on the ways out that do not pass through the
// normal shut-down: termination and hang-up signals and crash signals. The
// handler writes the prepared restore bytes (leave the alternate screen,
// show the cursor, plain attributes, keypad and modifyOtherKeys off) with
// write(2), puts the saved terminal modes back with tcsetattr (both safe in
// a signal handler), then lets the signal take its default course.
#pragma once

#include <termios.h>

#include <csignal>
#include <string>

namespace orq::gdn {

// Signals whose arrival restores the terminal before the default action.
inline constexpr int RESTORE_SIGNALS[] = {SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGILL,
                                           SIGABRT, SIGBUS, SIGFPE,  SIGSEGV};

// Installs the handlers; `restore` and `modes` are what the handler puts
// back on descriptor `fd` (the terminal).
void install_restore_handlers(int fd, const std::string& restore, const termios& modes);
// Puts the previous dispositions back (after a normal shut-down).
void remove_restore_handlers();

}  // namespace orq::gdn
