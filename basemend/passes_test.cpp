// The count lines that end the reconciliation loop.
#include "basemend/passes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orq::basemend {
namespace {

// Passes hand-made counts to print_counts and compares the whole output, which fixes wording, line
// order and singular or plural forms.
TEST(Passes, CountLines) {
  struct Case {
    // Filled by position: {4, 1, 3, 0} means one same and three updated.
    ReconcileCounts counts;  // processed, same, updated, added
    std::string expected;
  };
  // A zero count gets no line of its own, and when updated and added are both zero a single
  // sentence replaces the same count too, as in {1, 1, 0, 0}.
  const Case cases[] = {
      {{1, 1, 0, 0},
       "1 input text processed:\n"
       "There are no new or altered texts in supplementary file.\n"},
      {{0, 0, 0, 0},
       "0 input texts processed:\n"
       "There are no new or altered texts in supplementary file.\n"},
      {{4, 1, 3, 0},
       "4 input texts processed:\n"
       "3 texts updated from supplementary file.\n"
       "1 text same in textbase and supplementary file.\n"},
      {{1, 0, 0, 1}, "1 input text processed:\n1 new text added to textbase.\n"},
      {{7, 2, 1, 4},
       "7 input texts processed:\n"
       "1 text updated from supplementary file.\n"
       "4 new texts added to textbase.\n"
       "2 texts same in textbase and supplementary file.\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    print_counts(c.counts, out);
    EXPECT_EQ(out.str(), c.expected);
  }
}

}  // namespace
}  // namespace orq::basemend
