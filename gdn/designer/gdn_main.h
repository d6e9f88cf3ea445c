// The designer program from its launch to its end: launch check, settings,
// colours, editing state, template load, the design run, and the save or
// purge of the template through ORQ.GE$.
#pragma once

#include <string>
#include <vector>

#include "gdn/designer/designer.h"
#include "platform/env.h"

namespace orq::gdn {

// The launch switch the host program passes as the first argument.
inline constexpr const char* LAUNCH_SWITCH = "/GDN";
// Exit status after Release or Quit (nothing was written).
inline constexpr int RELEASE_STATUS = 1;

// Whether the arguments (after the program name) are the host program's:
// exactly the launch switch and the prefix of ORQ.GDD.
bool launch_arguments_valid(const std::vector<std::string>& args);

// `args` are the arguments after the program name. Returns the exit status
// of a normal end: 0 after Save or purGe, RELEASE_STATUS after Release or
// Quit. Internal errors and a full disk end the program from inside.
int gdn_main(platform::Env& env, Screen& screen, const std::vector<std::string>& args);

// The full-disk ending of a save (which has already removed its ORQ.GE$ and
// released the lock, so that the box holds up no other run): message box,
// the notice, exit status 3004.
[[noreturn]] void full_disk_end(Screen& screen);

}  // namespace orq::gdn
