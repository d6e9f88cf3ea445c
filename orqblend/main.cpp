// Entry point of the orqblend program: wires the real environment, the
// arguments and the standard streams to orqblend_main.
#include <iostream>
#include <string>
#include <vector>

#include "orqblend/orqblend_main.h"
#include "platform/env.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status =
      orq::orqblend::orqblend_main(orq::platform::default_env(), args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
