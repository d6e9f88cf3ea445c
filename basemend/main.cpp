// Entry point of the update program: wires the real environment, the
// command line and the standard streams to the library.
#include <iostream>
#include <string>
#include <vector>

#include "basemend/basemend_main.h"
#include "platform/env.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return orq::basemend::basemend_main(orq::platform::default_env(), args, std::cout, std::cerr);
}
