// Reading the command line: switches, the supplemental file name and the
// object list, with every argument error in the order it is found.
#pragma once

#include <string>
#include <vector>

#include "orqblend/run_settings.h"

namespace orq::orqblend {

struct CommandLine {
  bool usage = false;  // no argument, or one argument beginning with "?"
  RunSettings settings;
  // Argument errors in the order found, each a message to print in the
  // error form ("Error: " ... line end).
  std::vector<std::string> errors;
  // A 129th object name was given; reading stopped there.
  bool object_list_overflow = false;
};

// Reads the arguments that follow the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace orq::orqblend
