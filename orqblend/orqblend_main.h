// The ORQBLEND program: reads the command line, sets up the source, base and
// intermediate files, lists or merges, and puts the merged file in the base
// file's place, keeping the replaced file under its backup name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"

namespace orq::orqblend {

// `args` are the arguments after the program name. Reports and listings go
// to `out`, every error to `err`. Returns the exit status: 0 after the usage
// text, a listing or a merge; 1 after any error or a cancelled merge.
int orqblend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);

}  // namespace orq::orqblend
