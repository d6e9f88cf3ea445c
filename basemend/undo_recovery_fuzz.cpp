// Fuzz harness for the rollback: a fuzzed journal and two fuzzed files in
// memory. Whatever the journal says, the rollback never crashes, writes
// nothing unless it restores, and a restore leaves each file as the
// journal's old bytes (applied last first) and lengths make it, with
// journal and marker gone.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "basemend/undo_recovery.h"
#include "formats/undo_journal.h"
#include "testing/fuzz_input.h"
#include "testing/memory_env.h"

using namespace orq::basemend;
using orq::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orq::testing::FuzzInput input(data, size);
  if (!input.fits(200000)) return 0;
  const std::vector<std::vector<uint8_t>> pieces = input.split(3);
  orq::testing::MemoryEnv env;
  env.files["TB.$01"] = pieces[0];
  env.files["TB.$00"] = {'m'};
  env.files["TB.ORQ"] = pieces[1];
  env.files["TB.TIX"] = pieces[2];
  const std::map<std::string, std::vector<uint8_t>> before = env.files;

  const RecoveryResult r = recover_textbase(env, "TB");
  const std::optional<orq::formats::UndoJournal> journal =
      orq::formats::parse_undo_journal(pieces[0].data(), pieces[0].size());
  switch (r.outcome) {
    case RecoveryOutcome::restored: {
      fuzz_require(journal && !journal->committed);
      std::map<std::string, std::vector<uint8_t>> expected = before;
      expected.erase("TB.$01");
      expected.erase("TB.$00");
      for (auto range = journal->ranges.rbegin(); range != journal->ranges.rend(); ++range) {
        std::vector<uint8_t>& bytes = expected[journal->files[range->file].name];
        const size_t end = range->offset + range->old_bytes.size();
        if (bytes.size() < end) bytes.resize(end);
        std::copy(range->old_bytes.begin(), range->old_bytes.end(), bytes.begin() + static_cast<ptrdiff_t>(range->offset));
      }
      for (const orq::formats::UndoFile& f : journal->files) {
        fuzz_require(f.length_before <= expected[f.name].size());
        expected[f.name].resize(f.length_before);
      }
      fuzz_require(env.files == expected);
      break;
    }
    case RecoveryOutcome::completed_update_kept:
      fuzz_require(journal && journal->committed);
      fuzz_require(env.files.size() == 2 && env.files["TB.ORQ"] == before.at("TB.ORQ") &&
                   env.files["TB.TIX"] == before.at("TB.TIX"));
      break;
    case RecoveryOutcome::not_a_journal:
    case RecoveryOutcome::failed:
      fuzz_require((r.outcome == RecoveryOutcome::failed) == journal.has_value());
      fuzz_require(env.files == before);
      break;
    case RecoveryOutcome::nothing_to_do:
    case RecoveryOutcome::marker_without_journal:
      fuzz_require(false);
  }
  return 0;
}
