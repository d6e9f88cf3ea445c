// The update program's run from its command line to its final message.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "basemend/text_buffers.h"
#include "platform/env.h"

namespace orq::basemend {

// `args` are the command-line arguments without the program name; the
// program's own path comes from env.executable_path(). Returns the exit code.
int basemend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err);
// The same with the memory of the two text buffers taken from `buffers`.
int basemend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err, TextBufferAllocator& buffers);

}  // namespace orq::basemend
