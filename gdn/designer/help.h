// What the designer and its launcher tell about themselves: their --help
// texts and what they are (for --version and the report of lost output).
#pragma once

#include "cli/front_door.h"

namespace orq::gdn {

extern const cli::ProgramFacts ORQGDN_PROGRAM;
extern const cli::ProgramFacts GDNLAUNCH_PROGRAM;

// orqgdn's exit status when it has no terminal to run on.
inline constexpr int NO_TERMINAL_STATUS = 3;
// The exit status of a --help or --version text that could not be written,
// and of every failure of the launcher's own.
inline constexpr int FRONT_DOOR_FAILURE_STATUS = 2;

}  // namespace orq::gdn
