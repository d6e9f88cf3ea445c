// termlist: lists the keywords of a textbase into a new text file. --help
// and --version are answered here; output that cannot be written ends the
// run with status 1 and a message on the standard error stream.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/front_door.h"
#include "platform/env.h"
#include "platform/output_stream.h"
#include "platform/process.h"
#include "termlist/help.h"
#include "termlist/termlist_main.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  orq::platform::ignore_broken_pipe_signal();
  orq::platform::OutputStream out(STDOUT_FILENO);
  std::cerr.tie(&out);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = 0;
  if (const orq::cli::Request request = orq::cli::front_door_request(args);
      request != orq::cli::Request::none) {
    orq::cli::answer(request, orq::termlist::PROGRAM, out);
  } else {
    status = orq::termlist::termlist_main(orq::platform::default_env(), args, out);
  }
  return orq::cli::finish_output(out, orq::termlist::PROGRAM, status, 1, std::cerr);
}
