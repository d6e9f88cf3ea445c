// The Linux front door that every program shares: --help and --version,
// recognised only as the one and whole argument, so that every other
// command line keeps the meaning that the DOS program gave it; and the end
// of a run, where output that could not be written is reported.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/output_stream.h"

namespace orq::cli {

// What a program tells about itself.
struct ProgramFacts {
  const char* name;        // as installed: "basemend"
  const char* reproduces;  // the line after the version: which DOS program it is
  const char* help;        // the --help text, every line ending in "\n"
};

enum class Request { none, help, version };

// --help or --version when it is the only argument; none otherwise (also
// for "--help" among other arguments, or "--help=x", "-help", "--hel").
Request front_door_request(const std::vector<std::string>& args);

// "<name> (ORQ utilities) <version>", then the line `reproduces`.
std::string version_text(const ProgramFacts& program);

// Prints the help or version text on `out`.
void answer(Request request, const ProgramFacts& program, std::ostream& out);

// Ends a run: writes out what is still buffered and, when any output was
// lost, says so on `err` ("<name>: output lost: standard output: <reason>")
// and returns `lost_status` in place of a `status` of 0 (a failing status
// stays as it is). Otherwise returns `status`.
int finish_output(platform::OutputStream& out, const ProgramFacts& program, int status,
                  int lost_status, std::ostream& err);

}  // namespace orq::cli
