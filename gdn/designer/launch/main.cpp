// gdnlaunch: starts the template designer on a template of ORQ.GET, as the
// host program would: gdnlaunch NAME [DIRECTORY]. ORQ.GET is created in the
// directory (default: the current one) when missing; ORQ.GDD is written to a
// private scratch directory for the run and removed afterwards. The exit
// status is the designer's.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "gdn/designer/designer_settings.h"
#include "gdn/designer/gdn_launch.h"
#include "gdn/designer/gdn_main.h"
#include "platform/process.h"
#include "platform/env.h"

namespace {

int fail(const std::string& why) {
  std::cerr << "gdnlaunch: " << why << "\n";
  return 2;
}

std::string designer_path(orq::platform::Env& env) {
  const std::string self = env.executable_path();
  const size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "orqgdn";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: gdnlaunch NAME [DIRECTORY]\n"
                 "  Designs the template NAME of DIRECTORY/ORQ.GET (default: the current directory).\n";
    return 2;
  }
  // A write beyond the file-size limit fails and is reported.
  orq::platform::ignore_file_size_signal();
  orq::platform::Env& env = orq::platform::default_env();
  orq::gdn::LaunchPlan plan;
  const auto tell_waiting = [] { std::cerr << "gdnlaunch: waiting for another program to finish with ORQ.GET ...\n"; };
  const std::string problem = orq::gdn::prepare_launch(env, argv[1], argc == 3 ? argv[2] : "", &plan, tell_waiting);
  if (!problem.empty()) return fail(problem);

  const std::optional<std::string> tmp = env.getenv("TMPDIR");
  const std::optional<std::string> scratch = orq::platform::make_scratch_dir(tmp && !tmp->empty() ? *tmp : "/tmp");
  if (!scratch) return fail("cannot create a scratch directory");
  const std::string settings_path = *scratch + "/" + orq::gdn::SETTINGS_FILE_NAME;
  std::unique_ptr<orq::platform::File> file;
  orq::platform::Status s = env.open(settings_path, orq::platform::OpenMode::create_exclusive, &file);
  const std::vector<uint8_t> settings = orq::gdn::encode_designer_settings(plan.settings);
  bool written = s.ok() && orq::platform::write_exactly(*file, settings.data(), settings.size()).ok();
  if (file) written = file->close().ok() && written;
  int status = 2;
  if (!written) {
    fail("cannot write " + settings_path);
  } else {
    status = orq::platform::run_and_wait(designer_path(env), {orq::gdn::LAUNCH_SWITCH, *scratch + "/"});
    if (status < 0) status = fail("cannot start " + designer_path(env));
  }
  env.remove(settings_path);
  orq::platform::remove_dir(*scratch);
  return status;
}
