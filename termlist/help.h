// What termlist tells about itself: its --help text and which DOS program
// it is (for --version and the report of lost output).
#pragma once

#include "cli/front_door.h"

namespace orq::termlist {

extern const cli::ProgramFacts PROGRAM;

}  // namespace orq::termlist
