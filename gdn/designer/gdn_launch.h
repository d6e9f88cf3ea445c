// The launcher's preparation, in place of the host program that normally
// starts the designer: ORQ.GET is created with its five-byte header when it
// is missing, the template is looked up in it by name, and the settings
// for ORQ.GDD are filled in with colours that look right on a terminal.
#pragma once

#include <functional>
#include <string>

#include "gdn/designer/designer_settings.h"
#include "gdn/screen/colour_table.h"
#include "platform/env.h"

namespace orq::gdn {

// Colour block for a colour terminal: light grey on blue frame, black on
// cyan status and label lines, white on red messages.
extern const ColourBlock TERMINAL_COLOURS;

struct LaunchPlan {
  std::string directory;      // of ORQ.GET, empty or ending with "/"
  DesignerSettings settings;  // what ORQ.GDD is to hold
};

// The directory with "/" appended unless it already ends with "/" or "\";
// an empty one (the current directory) stays empty. That is the form the
// designer puts in front of its file names.
std::string with_trailing_separator(const std::string& directory);

// Checks the name (1 to 28 characters) and the directory (at most 69
// characters as a prefix), creates directory + "ORQ.GET" when it does not
// exist, and finds the template. Returns an empty text, or the reason why
// the designer cannot be started (a path whose name matches several case
// variants and none exactly is refused with the variants named). A missing
// ORQ.GET is created under the replace lock of its directory, which a save
// holds while ORQ.GET is deleted and ORQ.GE$ takes its place; `on_wait` is
// called once when the launcher has to wait for it. It is not created
// while an ORQ.GE$ is there: that is a save that did not finish.
std::string prepare_launch(platform::Env& env, const std::string& name, const std::string& directory, LaunchPlan* plan,
                           const std::function<void()>& on_wait = {});

}  // namespace orq::gdn
