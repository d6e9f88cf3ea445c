// The launcher's preparation, in place of the host program that normally
// starts the designer: ORQ.GET is created with its five-byte header when it
// is missing, the template is looked up in it by name, and the contents of
// ORQ.GDD are built with colours that look right on a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdn/screen/colour_table.h"
#include "platform/env.h"

namespace orq::gdn {

// Colour block for a colour terminal: light grey on blue frame, black on
// cyan status and label lines, white on red messages.
extern const ColourBlock TERMINAL_COLOURS;

struct LaunchPlan {
  std::string directory;  // of ORQ.GET, empty or ending with "/"
  bool new_template = true;
  uint32_t offset = 0;            // of the template's object when it is not new
  std::vector<uint8_t> settings;  // the bytes of ORQ.GDD
};

// The directory as the designer wants it: empty, or ending with a separator.
std::string directory_prefix(const std::string& directory);

// Checks the name (1 to 28 characters) and the directory (at most 69
// characters as a prefix), creates directory + "ORQ.GET" when it does not
// exist, and finds the template. Returns an empty text, or the reason why
// the designer cannot be started (a path whose name matches several case
// variants and none exactly is refused with the variants named).
std::string prepare_launch(platform::Env& env, const std::string& name, const std::string& directory, LaunchPlan* plan);

}  // namespace orq::gdn
