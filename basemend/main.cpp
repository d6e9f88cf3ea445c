// Entry point of the update program: wires the real environment, the
// command line and the standard streams to the library. --help and
// --version are answered here; output that cannot be written never stops
// an update, which completes before the loss is reported (exit status 1).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "basemend/basemend_main.h"
#include "basemend/help.h"
#include "cli/front_door.h"
#include "platform/env.h"
#include "platform/output_stream.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  // A reader that goes away is lost output like any other, not the end of
  // an update half done.
  orq::platform::ignore_broken_pipe_signal();
  orq::platform::OutputStream out(STDOUT_FILENO);
  std::cerr.tie(&out);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  int status = 0;
  if (const orq::cli::Request request = orq::cli::front_door_request(args);
      request != orq::cli::Request::none) {
    orq::cli::answer(request, orq::basemend::PROGRAM, out);
  } else {
    status = orq::basemend::basemend_main(orq::platform::default_env(), args, out, std::cerr);
  }
  return orq::cli::finish_output(out, orq::basemend::PROGRAM, status, 1, std::cerr);
}
