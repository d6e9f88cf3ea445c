// Entry point of orqtb: wires the real environment, the command line and
// the standard streams to the library.
#include <iostream>
#include <string>
#include <vector>

#include "orqtb/orqtb_main.h"
#include "platform/env.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return orq::orqtb::orqtb_main(orq::platform::default_env(), args, std::cout, std::cerr);
}
