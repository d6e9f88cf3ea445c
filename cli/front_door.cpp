// --help, --version and the check of the standard output at the end of a run.
#include "cli/front_door.h"

#include "cli/version.h"

namespace orq::cli {

// Recognises the shared options, prints their answers, and settles the exit status by whether
// standard output could be written. The match is exact, and a second argument gives none even when
// both are "--help".
Request front_door_request(const std::vector<std::string>& args) {
  if (args.size() != 1) return Request::none;
  if (args[0] == "--help") return Request::help;
  if (args[0] == "--version") return Request::version;
  return Request::none;
}

std::string version_text(const ProgramFacts& program) {
  return std::string(program.name) + " (ORQ utilities) " + PROJECT_VERSION + "\n" +
         program.reproduces + "\n";
}

void answer(Request request, const ProgramFacts& program, std::ostream& out) {
  if (request == Request::help) out << program.help;
  if (request == Request::version) out << version_text(program);
}

int finish_output(platform::OutputStream& out, const ProgramFacts& program, int status,
                  int lost_status, std::ostream& err) {
  // The last buffered bytes can still fail to be written, so the status is decided only after this
  // call.
  const platform::Status written = out.finish();
  if (written.ok()) return status;
  err << program.name << ": output lost: standard output: " << written.text() << "\n";
  err.flush();
  return status != 0 ? status : lost_status;
}

}  // namespace orq::cli
