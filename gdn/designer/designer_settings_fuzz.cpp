// Fuzz harness for the settings reader: any ORQ.GDD ends in a reader error
// or in settings whose name, when it names a new template, a save can store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gdn/designer/designer_errors.h"
#include "gdn/designer/designer_settings.h"
#include "gdn/designer/memory_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  orq::gdn::MemoryEnv env;
  env.files["p/ORQ.GDD"].assign(data, data + size);
  orq::gdn::DesignerSettings s;
  const int e = orq::gdn::read_designer_settings(env, "p/", &s);
  if (e != 0 && e != orq::gdn::ERROR_SHORT_FILE && e != orq::gdn::ERROR_SETTINGS_NAME) std::abort();
  if (e == 0 && s.is_new() && s.name.size() > orq::gdn::MAX_SETTINGS_NAME) std::abort();
  if (e == 0 && s.get_directory.size() > 70) std::abort();
  return 0;
}
