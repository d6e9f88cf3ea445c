// `orqtb recover TEXTBASE`: rolls back what an interrupted BASEMEND update
// left (its undo journal NAME.$01 and marker NAME.$00), or finishes the
// clean-up of an update that had completed, while holding the textbase's
// lock so that it never runs beside an update. One line on the standard
// output for each outcome; a failure goes to the standard error stream with
// the system's reason.
#pragma once

#include <ostream>
#include <string>

#include "platform/env.h"

namespace orq::orqtb {

// Exit statuses: 0 nothing left to recover (restored, completed update
// kept, or nothing there); 1 something was found and left alone (a NAME.$01
// that is no journal, a marker without a journal, the textbase in use);
// 2 the recovery failed (journal and marker stay; run it again).
int run_recover(platform::Env& env, const std::string& argument, std::ostream& out,
                std::ostream& err);

}  // namespace orq::orqtb
