// Entry point of orqtb: wires the real environment, the command line and
// the standard streams to the library. --help and --version are answered
// here. Output that cannot be written ends the run with status 2 and a
// message on the standard error stream, also after a check that found
// violations: 1 would tell a script that the violations are in the output.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/front_door.h"
#include "orqtb/help.h"
#include "orqtb/orqtb_main.h"
#include "platform/env.h"
#include "platform/output_stream.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  namespace ot = orq::orqtb;
  orq::platform::ignore_file_size_signal();
  // A reader that has gone is lost output, reported as such.
  orq::platform::ignore_broken_pipe_signal();
  orq::platform::OutputStream out(STDOUT_FILENO);
  std::cerr.tie(&out);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = ot::EXIT_CLEAN;
  if (const orq::cli::Request request = orq::cli::front_door_request(args);
      request != orq::cli::Request::none) {
    orq::cli::answer(request, ot::PROGRAM, out);
  } else {
    status = ot::orqtb_main(orq::platform::default_env(), args, out, std::cerr);
  }
  // Violations found are a finding, not a failure of the run, so their
  // loss turns them into 2 as it turns 0; a status of 2 stays.
  const bool finding = status == ot::EXIT_CLEAN || status == ot::EXIT_VIOLATIONS;
  const int finished = orq::cli::finish_output(out, ot::PROGRAM, finding ? ot::EXIT_CLEAN : status,
                                               ot::EXIT_UNREADABLE, std::cerr);
  return finding && finished == ot::EXIT_CLEAN ? status : finished;
}
