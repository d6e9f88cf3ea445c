// The program's banner and usage text.
#pragma once

#include <ostream>

namespace orq::basemend {

// An empty line, the title line with the version, a second line, an empty line.
void print_banner(std::ostream& out);

// The nine lines of the usage text, each followed by a line end.
void print_usage(std::ostream& out);

}  // namespace orq::basemend
