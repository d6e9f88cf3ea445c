// The banner that every run prints first, and the usage text.
#pragma once

#include <ostream>

namespace orq::orqblend {

void print_banner(std::ostream& out);
void print_usage(std::ostream& out);

}  // namespace orq::orqblend
