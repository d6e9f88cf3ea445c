// Seed inputs for the orqblend fuzz target: small keystroke macro and
// template files, an empty file, and damaged ones.
#include <string>
#include <vector>

#include "testing/fuzz_seeds.h"
#include "testing/object_fixture.h"

std::vector<std::string> orq_fuzz_seeds() {
  using orq::testing::extended_key;
  using orq::testing::ObjectFileBuilder;
  using orq::testing::special_key;
  const std::string sets =
      ObjectFileBuilder()
          .add_set("EDIT", {{extended_key(60), {'a', special_key(6)}}, {0x01, {extended_key(0)}}})
          .add_set("edit", {{'q', {}}})
          .add_set("EMPTY", {})
          .str();
  const std::string templates = ObjectFileBuilder().add("MEMO", "form").add("MEMO*", "x").str();
  const uint8_t unterminated[] = {0x05, 0x00, 'B', 'A', 'D', '!', 0x00, 0x02, 0x00, 'a', 'b'};
  return {
      sets,
      templates,
      ObjectFileBuilder().str(),
      ObjectFileBuilder().add_raw(unterminated).str(),
      ObjectFileBuilder().version(0, 1).str(),
      sets.substr(0, sets.size() - 3),
  };
}
