// Fuzz target: the directory scan, set reading and listing of an object file
// given as the input, and a merge of it against a small fixed file in both
// roles. A merge that succeeds must always leave a readable object file,
// and in a keystroke macro file every set must be well formed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "formats/object_io.h"
#include "orqblend/listing.h"
#include "orqblend/merge.h"
#include "orqblend/set_reader.h"
#include "testing/fuzz_input.h"
#include "testing/memory_file.h"
#include "testing/object_fixture.h"

namespace {

using orq::orqblend::Kind;
using orq::testing::MemoryFile;

std::vector<uint8_t> fixed_file(Kind kind) {
  orq::testing::ObjectFileBuilder b;
  if (kind == Kind::keystroke_macros) {
    b.add_set("EDIT", {{orq::testing::extended_key(60), {'a'}}, {'x', {}}});
    b.add_set("A", {});
  } else {
    b.add("MEMO", "body").add("A", "").add("a*", "x");
  }
  return b.bytes();
}

void merge_once(const std::vector<uint8_t>& source, const std::vector<uint8_t>& base, Kind kind,
                orq::orqblend::Operation op) {
  MemoryFile src(source);
  MemoryFile bas(base);
  MemoryFile out;
  const orq::orqblend::NameIndex list(std::vector<std::string>{"EDIT", "memo"});
  orq::orqblend::MergeJob job;
  job.kind = kind;
  job.operation = op;
  job.object_list = &list;
  job.source = &src;
  job.base = &bas;
  job.output = &out;
  const orq::orqblend::MergeOutcome outcome = orq::orqblend::merge(job);
  if (!outcome.failure.ok() || !outcome.succeeded) return;
  std::vector<orq::formats::ObjectEntry> merged;
  orq::testing::fuzz_require(orq::formats::read_object_directory(out, &merged).ok());
  if (kind != Kind::keystroke_macros) return;
  orq::orqblend::KeySet set;
  for (const orq::formats::ObjectEntry& entry : merged) {
    orq::testing::fuzz_require(orq::orqblend::read_set(entry, out, &set).ok());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput fuzz_input(data, size);
  const std::vector<uint8_t> input = fuzz_input.vector();
  for (Kind kind : {Kind::keystroke_macros, Kind::templates}) {
    MemoryFile file = fuzz_input.file();
    std::ostringstream listing;
    orq::orqblend::list_object_file(file, kind, "FUZZ.MAC", listing);
    const std::vector<uint8_t> other = fixed_file(kind);
    merge_once(input, other, kind, orq::orqblend::Operation::none);
    merge_once(other, input, kind, orq::orqblend::Operation::none);
    merge_once(input, other, kind, orq::orqblend::Operation::add);
  }
  return 0;
}
