// Seeds for the object container fuzz harness: macro, set and template-like
// files made by the object fixture, and a few damaged ones.
#include <string>
#include <vector>

#include "testing/fuzz_seeds.h"
#include "testing/object_fixture.h"

using orq::testing::extended_key;
using orq::testing::KeyDef;
using orq::testing::ObjectFileBuilder;
using orq::testing::special_key;

std::vector<std::string> orq_fuzz_seeds() {
  const std::vector<uint8_t> cut = {9, 0, 'A', 'B'};
  return {
      ObjectFileBuilder().str(),
      ObjectFileBuilder().add("NOTES", "some macro text").add("EMPTY", "").str(),
      ObjectFileBuilder()
          .add_set("KEYS", {KeyDef{extended_key(60), {'a', 'b', special_key(6)}},
                            KeyDef{'x', {extended_key(0)}}, KeyDef{0, {}}})
          .add_set("NONE", {})
          .str(),
      ObjectFileBuilder().add("T", std::string("\x0b\x04\x7f\x7f\xff\xff\x00\x00", 8)).str(),
      ObjectFileBuilder().add("BIG", std::string(5000, 'b')).add("AFTER", "x").str(),
      ObjectFileBuilder().add("A", "x").add_raw(cut).str(),
      ObjectFileBuilder().version(1, 2).add("A", "x").str(),
      ObjectFileBuilder().magic("orq").str(),
  };
}
