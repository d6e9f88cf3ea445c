// orqgdn: the template designer on the terminal. --help and --version are
// answered before any terminal is needed.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/front_door.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/gdn_main.h"
#include "gdn/designer/help.h"
#include "gdn/screen/memory.h"
#include "gdn/terminal/terminal_backend.h"
#include "platform/env.h"
#include "platform/output_stream.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  orq::platform::ignore_file_size_signal();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const orq::cli::Request request = orq::cli::front_door_request(args);
      request != orq::cli::Request::none) {
    // A reader that has gone is lost output, reported as such.
    orq::platform::ignore_broken_pipe_signal();
    orq::platform::OutputStream out(STDOUT_FILENO);
    orq::cli::answer(request, orq::gdn::ORQGDN_PROGRAM, out);
    return orq::cli::finish_output(out, orq::gdn::ORQGDN_PROGRAM, 0,
                                   orq::gdn::FRONT_DOOR_FAILURE_STATUS, std::cerr);
  }
  orq::platform::Env& env = orq::platform::default_env();
  std::unique_ptr<orq::gdn::TerminalBackend> backend;
  const orq::platform::Status status = orq::gdn::TerminalBackend::open(env, &backend);
  if (!status.ok()) {
    // Without a terminal there is no box to show; the host program still
    // learns from the status whether it started the designer wrongly.
    if (!orq::gdn::launch_arguments_valid(args)) {
      std::cerr << "orqgdn: internal error " << orq::gdn::ERROR_LAUNCH << "\n";
      return orq::gdn::ERROR_LAUNCH & 0xFF;
    }
    std::cerr << "orqgdn: no usable terminal: " << status.text() << "\n";
    return orq::gdn::NO_TERMINAL_STATUS;
  }
  orq::gdn::Screen screen(*backend, std::cout);
  orq::gdn::guard_allocations(screen);
  const int result = orq::gdn::gdn_main(env, screen, args);
  screen.end_program(result);
}
