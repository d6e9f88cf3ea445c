// gdnlaunch: starts the template designer on a template of ORQ.GET, as the
// host program would: gdnlaunch [--] NAME [DIRECTORY]. ORQ.GET is created in
// the directory (default: the current one) when missing; ORQ.GDD is written
// to a private scratch directory for the run and removed afterwards, also
// when SIGHUP, SIGINT or SIGTERM ends the launcher (the signal is passed on
// to the designer first). The exit status is the designer's. --help,
// --version and a command line that cannot be used create nothing.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/front_door.h"
#include "gdn/designer/designer_settings.h"
#include "gdn/designer/gdn_launch.h"
#include "gdn/designer/gdn_main.h"
#include "gdn/designer/help.h"
#include "platform/env.h"
#include "platform/output_stream.h"
#include "platform/process.h"
#include "platform/termination_guard.h"

namespace {

constexpr int OWN_FAILURE = orq::gdn::FRONT_DOOR_FAILURE_STATUS;

int fail(const std::string& why) {
  std::cerr << "gdnlaunch: " << why << "\n";
  return OWN_FAILURE;
}

struct LaunchArguments {
  std::string name;
  std::string directory;
};

// NAME [DIRECTORY], after an optional "--"; an argument that begins with
// "-" before it is an option, and there are none besides --help and
// --version alone. Returns what is wrong, or an empty text.
std::string read_arguments(const std::vector<std::string>& args, LaunchArguments* out) {
  size_t first = 0;
  if (!args.empty() && args[0] == "--") {
    first = 1;
  } else {
    for (const std::string& a : args) {
      if (a == "--help" || a == "--version") return a + " takes no other argument";
      if (a.size() > 1 && a[0] == '-') return "unknown option " + a;
    }
  }
  const size_t count = args.size() - first;
  if (count < 1 || count > 2) return "expected a template name and at most a directory";
  out->name = args[first];
  out->directory = count == 2 ? args[first + 1] : "";
  return {};
}

std::string designer_path(orq::platform::Env& env) {
  const std::string self = env.executable_path();
  const size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "orqgdn";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const orq::cli::Request request = orq::cli::front_door_request(args);
      request != orq::cli::Request::none) {
    // A reader that has gone is lost output, reported as such.
    orq::platform::ignore_broken_pipe_signal();
    orq::platform::OutputStream out(STDOUT_FILENO);
    orq::cli::answer(request, orq::gdn::GDNLAUNCH_PROGRAM, out);
    return orq::cli::finish_output(out, orq::gdn::GDNLAUNCH_PROGRAM, 0, OWN_FAILURE, std::cerr);
  }
  LaunchArguments launch;
  if (const std::string wrong = read_arguments(args, &launch); !wrong.empty()) {
    std::cerr << "gdnlaunch: " << wrong << "\n"
              << "Usage: gdnlaunch [--] NAME [DIRECTORY]   (gdnlaunch --help tells more)\n";
    return OWN_FAILURE;
  }

  // From here on the launcher creates files; the termination signals wait
  // until they are gone again.
  orq::platform::TerminationGuard guard;
  // A write beyond the file-size limit fails and is reported.
  orq::platform::ignore_file_size_signal();
  orq::platform::Env& env = orq::platform::default_env();
  orq::gdn::LaunchPlan plan;
  const auto tell_waiting = [] { std::cerr << "gdnlaunch: waiting for another program to finish with ORQ.GET ...\n"; };
  const std::string problem = orq::gdn::prepare_launch(env, launch.name, launch.directory, &plan, tell_waiting);
  if (!problem.empty()) return fail(problem);

  const std::optional<std::string> tmp = env.getenv("TMPDIR");
  const std::optional<std::string> scratch =
      orq::platform::make_scratch_dir(tmp && !tmp->empty() ? *tmp : "/tmp");
  if (!scratch) return fail("cannot create a scratch directory");
  const std::string settings_path = *scratch + "/" + orq::gdn::SETTINGS_FILE_NAME;
  std::unique_ptr<orq::platform::File> file;
  orq::platform::Status s = env.open(settings_path, orq::platform::OpenMode::create_exclusive, &file);
  const std::vector<uint8_t> settings = orq::gdn::encode_designer_settings(plan.settings);
  bool written = s.ok() && orq::platform::write_exactly(*file, settings.data(), settings.size()).ok();
  if (file) written = file->close().ok() && written;
  int status = OWN_FAILURE;
  if (!written) {
    fail("cannot write " + settings_path);
  } else if (guard.arrived() == 0) {
    status = guard.run_and_wait(designer_path(env), {orq::gdn::LAUNCH_SWITCH, *scratch + "/"});
    if (status < 0) status = fail("cannot start " + designer_path(env));
  }
  env.remove(settings_path);
  orq::platform::remove_dir(*scratch);
  guard.end_if_signalled();
  return status;
}
