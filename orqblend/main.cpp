// Entry point of the orqblend program: wires the real environment, the
// arguments and the standard streams to orqblend_main. --help and
// --version are answered here; output that cannot be written ends the run
// with status 1 and a message on the standard error stream.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/front_door.h"
#include "orqblend/help.h"
#include "orqblend/orqblend_main.h"
#include "platform/env.h"
#include "platform/output_stream.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  orq::platform::ignore_broken_pipe_signal();
  orq::platform::OutputStream out(STDOUT_FILENO);
  std::cerr.tie(&out);
  const std::vector<std::string> args(argv + 1, argv + argc);
  int status = 0;
  if (const orq::cli::Request request = orq::cli::front_door_request(args);
      request != orq::cli::Request::none) {
    orq::cli::answer(request, orq::orqblend::PROGRAM, out);
  } else {
    status = orq::orqblend::orqblend_main(orq::platform::default_env(), args, out, std::cerr);
  }
  return orq::cli::finish_output(out, orq::orqblend::PROGRAM, status, 1, std::cerr);
}
