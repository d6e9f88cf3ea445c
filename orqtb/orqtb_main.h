// orqtb's run: shows what a textbase holds, or checks it.
//   orqtb dump [--json] TEXTBASE
//   orqtb dump [--json] --supplemental FILE
//   orqtb check [--json] TEXTBASE
//   orqtb recover TEXTBASE (statuses in recover_command.h)
// (--help and --version are answered by main.cpp, the front door.)
// Exit statuses: 0 done (check: no violation), 1 violations found, 2 a file
// that cannot be read (with the reason) or a command line that is not one
// of the above (with the usage text); main.cpp makes lost output 2 as well.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"

namespace orq::orqtb {

inline constexpr int EXIT_CLEAN = 0;
inline constexpr int EXIT_VIOLATIONS = 1;
inline constexpr int EXIT_UNREADABLE = 2;

// The usage text of a wrong command line: the --help text.
std::string usage_text();

// `args` are the command-line arguments after the program name.
int orqtb_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

}  // namespace orq::orqtb
