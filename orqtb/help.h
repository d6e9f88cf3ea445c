// What orqtb tells about itself: its --help text, which is also the usage
// text of a wrong command line, and the line of its --version (for the
// front door and the report of lost output).
#pragma once

#include "cli/front_door.h"

namespace orq::orqtb {

extern const cli::ProgramFacts PROGRAM;

}  // namespace orq::orqtb
