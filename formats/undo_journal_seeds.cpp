// Seeds for the undo journal fuzz harness, made by the journal fixture.
#include <string>
#include <vector>

#include "testing/fuzz_seeds.h"
#include "testing/undo_journal_fixture.h"

using orq::testing::UndoJournalBuilder;

std::vector<std::string> orq_fuzz_seeds() {
  // The ranges for TB.ORQ stand on both sides of later FILE records. Offset 119 is the last byte
  // of its 120, and "abc" covers the whole of _01.
  const UndoJournalBuilder update = UndoJournalBuilder()
                                        .file("TB.ORQ", 120)
                                        .range(0, 18, "header bytes")
                                        .file("TB.TIX", 40)
                                        .range(1, 8, "index entry")
                                        .file("_01", 3)
                                        .range(2, 0, "abc")
                                        .range(0, 119, "e");
  const std::string whole = update.str();
  // Cutting 3 bytes leaves one byte of the last record's CRC. The last three seeds break a rule: a
  // range for file 1 when there is only file 0, bytes 2 to 4 of a file of 4, and the name ".".
  return {
      UndoJournalBuilder().str(),
      UndoJournalBuilder().committed().str(),
      whole,
      UndoJournalBuilder(update).committed().str(),
      whole.substr(0, whole.size() - 3),
      UndoJournalBuilder().file("A", 4).range(1, 0, "x").str(),
      UndoJournalBuilder().file("A", 4).range(0, 2, "xyz").str(),
      UndoJournalBuilder().file(".", 4).file("A", 0).str(),
  };
}
