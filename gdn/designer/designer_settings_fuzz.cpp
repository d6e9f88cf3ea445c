// Fuzz harness for the settings reader: any ORQ.GDD ends in a reader error
// or in settings whose name, when it names a new template, a save can store.
#include <cstddef>
#include <cstdint>

#include "gdn/designer/designer_errors.h"
#include "gdn/designer/designer_settings.h"
#include "testing/memory_env.h"
#include "testing/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput input(data, size);
  if (!input.fits(100000)) return 0;
  orq::testing::MemoryEnv env;
  env.files["p/ORQ.GDD"] = input.vector();
  orq::gdn::DesignerSettings s;
  const int e = orq::gdn::read_designer_settings(env, "p/", &s);
  using orq::testing::fuzz_require;
  fuzz_require(e == 0 || e == orq::gdn::ERROR_SHORT_FILE || e == orq::gdn::ERROR_SETTINGS_NAME);
  fuzz_require(e != 0 || !s.is_new() || s.name.size() <= orq::gdn::MAX_SETTINGS_NAME);
  fuzz_require(e != 0 || s.get_directory.size() <= 70);
  return 0;
}
