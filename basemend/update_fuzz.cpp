// Fuzz harness for a whole update: the fuzzed files of a target textbase
// and of BASEMEND.ORQ are written into a scratch directory and the program
// runs on them. Every input must end in a report (exit code 1 with an
// error or in-use text) or a completed update (exit code 0 with the final
// message), never in a crash, a hang or a sanitizer error.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "basemend/basemend_main.h"
#include "basemend/update_fuzz_input.h"
#include "testing/fault_env.h"
#include "testing/fuzz_input.h"
#include "testing/scratch_dir.h"
#include "testing/test_env.h"

using namespace orq::basemend;
using orq::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static orq::testing::ScratchDir dir;
  // What an earlier input left behind (a marker after a failed update, the
  // log, tempsaved texts of other inputs) must not decide this one.
  for (const std::string& name : dir.list()) std::filesystem::remove_all(dir.file(name));
  orq::testing::FuzzInput(data, size).write_files(dir, fuzz::UPDATE_FILE_NAMES);

  orq::testing::TestEnv settings(orq::platform::default_env());
  settings.set_executable_path(dir.file("basemend"));
  settings.set_env("TEMP", dir.file(""));
  orq::testing::FaultEnv env(settings);
  // The current directory is never looked at: BASEMEND.ORQ comes from the
  // scratch directory, the program's place.
  orq::testing::FaultRule not_here;
  not_here.op = orq::testing::FaultOp::open;
  not_here.error = ENOENT;
  not_here.path_contains = "BASEMEND.ORQ";
  env.add_rule(not_here);

  std::ostringstream out, err;
  const int code = basemend_main(env, {dir.file("fz")}, out, err);
  if (code == 0) {
    fuzz_require(err.str().empty());
    fuzz_require(out.str().find(" been updated.\n") != std::string::npos);
  } else {
    fuzz_require(code == 1);
    fuzz_require(err.str().find("Error: ") != std::string::npos ||
                 out.str().find("is in use") != std::string::npos);
  }
  fuzz_require(!dir.exists("BASEMEND.$$$") || code == 1);
  // A completed update leaves no in-progress marker.
  fuzz_require(!dir.exists("FZ.$00") || code == 1);
  return 0;
}
