// Seeds for the rollback fuzz harness: journals made by the journal fixture
// over the harness's two files, in its input form (journal, TB.ORQ, TB.TIX).
#include <string>
#include <vector>

#include "testing/fuzz_input.h"
#include "testing/fuzz_seeds.h"
#include "testing/undo_journal_fixture.h"

using orq::testing::UndoJournalBuilder;

namespace {

// The piece order must match how the harness indexes its split input: journal first, then TB.ORQ,
// then TB.TIX.
std::string seed(const UndoJournalBuilder& journal, const std::string& orq, const std::string& tix) {
  const std::vector<std::vector<uint8_t>> files = {journal.bytes(), {orq.begin(), orq.end()},
                                                   {tix.begin(), tix.end()}};
  return orq::testing::join_fuzz_files(files);
}

}  // namespace

std::vector<std::string> orq_fuzz_seeds() {
  const std::string orq = "ORQ text file, changed by the update and grown";
  const std::string tix = "cut";
  // Rolling back cuts the 46 bytes of TB.ORQ to 30 and puts "OLD!" over "text" at offset 4. TB.TIX
  // holds 3 bytes, and the 9 old ones at offset 3 bring it to exactly 12.
  const UndoJournalBuilder update = UndoJournalBuilder()
                                        .file("TB.ORQ", 30)
                                        .range(0, 4, "OLD!")
                                        .file("TB.TIX", 12)
                                        .range(1, 3, "old tail:")
                                        .range(0, 0, "ORQ ");
  // Besides the open and committed journals, two cannot be restored: one range ends at byte 4 of a
  // needed 20, and TB.MISSING is not among the harness's files.
  return {
      seed(update, orq, tix),
      seed(UndoJournalBuilder(update).committed(), orq, tix),
      seed(UndoJournalBuilder().file("TB.TIX", 20).range(0, 3, "x"), orq, tix),
      seed(UndoJournalBuilder().file("TB.MISSING", 1), orq, tix),
      seed(UndoJournalBuilder(), orq, tix),
      seed(UndoJournalBuilder().raw(std::vector<uint8_t>{1, 2, 3}), orq, tix),
  };
}
