// Seeds for the settings reader: complete files, new and existing
// templates, and names at the length limit and beyond.
#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/designer_settings.h"
#include "testing/fuzz_seeds.h"

std::vector<std::string> orq_fuzz_seeds() {
  using orq::gdn::DesignerSettings;
  std::vector<std::string> seeds;
  auto add = [&](const DesignerSettings& s) {
    const std::vector<uint8_t> b = orq::gdn::encode_designer_settings(s);
    seeds.emplace_back(b.begin(), b.end());
  };
  add(orq::gdn::test_settings());
  add(DesignerSettings{0, orq::gdn::distinct_colour_block(), "C:\\ORQ\\", 5, "LETTER", 0x1234});
  add(DesignerSettings{1, {}, "", 0, std::string(28, 'N'), 0x1234});
  add(DesignerSettings{1, {}, "", 0, std::string(29, 'N'), 0x1234});
  add(DesignerSettings{0, {}, "", 5, std::string(40, 'E'), 0x1234});
  const std::vector<uint8_t> b = orq::gdn::encode_designer_settings(orq::gdn::test_settings());
  seeds.emplace_back(b.begin(), b.begin() + 40);
  return seeds;
}
