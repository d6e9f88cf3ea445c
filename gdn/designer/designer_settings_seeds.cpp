// Seeds for the settings reader: complete files, new and existing
// templates, and names at the length limit and beyond.
#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "testing/fuzz_seeds.h"

std::vector<std::string> orq_fuzz_seeds() {
  using orq::gdn::GddContents;
  std::vector<std::string> seeds;
  auto add = [&](const GddContents& s) {
    const std::vector<uint8_t> b = orq::gdn::settings_bytes(s);
    seeds.emplace_back(b.begin(), b.end());
  };
  add(GddContents{});
  add(GddContents{0, orq::gdn::distinct_colour_block(), "C:\\ORQ\\", 5, "LETTER"});
  add(GddContents{1, {}, "", 0, std::string(28, 'N')});
  add(GddContents{1, {}, "", 0, std::string(29, 'N')});
  add(GddContents{0, {}, "", 5, std::string(40, 'E')});
  const std::vector<uint8_t> b = orq::gdn::settings_bytes(GddContents{});
  seeds.emplace_back(b.begin(), b.begin() + 40);
  return seeds;
}
