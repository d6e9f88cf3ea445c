// Tests of the keyworded-neighbour check: which cells count, row by row, at
// the frame edges, and the two warnings shown on Save.
#include "gdn/designer/keyword_neighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdn/designer/field_params_fixture.h"

namespace orq::gdn {
namespace {

// Fields on row 5: this one at columns 10..12 (slot 0), the others as given.
struct Neighbour {
  // All four edges are inclusive cells, so {5, 13, 5, 15} is three cells wide and starts right
  // beside a field that ends at column 12.
  int top, left, bottom, right;
  Keywording keywording;
};

TEST(KeywordNeighbours, KeywordedNeighboursLeftAndRight) {
  using K = Keywording;
  struct Case {
    const char* what;
    K mine;
    std::vector<Neighbour> others;
    // The expected code. 0 means no warning is due, 1 that only the neighbour has keywording, 2
    // that only this field has it, and 3 that both do.
    int found;
  };
  // The two rows with fields on both sides fix the search order. A left pair without any
  // keywording gives 0 and the search goes on to the right, while a left neighbour that gives 1
  // ends it.
  const Case cases[] = {
      {"no neighbour", K::first, {}, 0},
      {"right neighbour without, this one with", K::first, {{5, 13, 5, 15, K::none}}, 2},
      {"left neighbour with, this one without", K::none, {{5, 7, 5, 9, K::all}}, 1},
      {"both with", K::all, {{5, 13, 5, 14, K::first}}, 3},
      {"neither", K::none, {{5, 13, 5, 14, K::none}, {5, 7, 5, 9, K::none}}, 0},
      {"left gives nothing, so the right one counts", K::none, {{5, 7, 5, 9, K::none}, {5, 13, 5, 14, K::first}}, 1},
      {"left wins over right", K::none, {{5, 7, 5, 9, K::all}, {5, 13, 5, 14, K::none}}, 1},
      {"above and below do not count", K::first, {{4, 10, 4, 12, K::all}, {6, 10, 6, 12, K::none}}, 0},
      {"one column apart does not count", K::first, {{5, 14, 5, 16, K::all}}, 0},
      {"diagonal does not count", K::first, {{4, 13, 4, 16, K::all}}, 0},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that fields of one case cannot be neighbours in the next.
    ParamsFixture f;
    const int slot = f.select_field("F", 5, 10, 5, 12);
    f.field(slot).keywording = c.mine;
    for (const Neighbour& n : c.others) {
      const int other = f.add_field("N" + std::to_string(n.left), n.top, n.left, n.bottom, n.right);
      f.field(other).keywording = n.keywording;
    }
    EXPECT_EQ(keyworded_neighbour(f.screen, f.d.tmpl, slot), c.found) << c.what;
  }
}

TEST(KeywordNeighbours, KeywordedNeighboursRowByRowAndAtTheFrameEdges) {
  ParamsFixture f;
  const int tall = f.select_field("Tall", 2, 10, 4, 12);
  // This text touches the tall field on its top row, and Lower touches it only on row 4. The
  // result 1 therefore needs the check to pass over text and go on through all three rows.
  f.put_text(2, 9, "t");  // text gives nothing
  const int lower = f.add_field("Lower", 4, 13, 4, 14);
  f.field(lower).keywording = Keywording::all;
  EXPECT_EQ(keyworded_neighbour(f.screen, f.d.tmpl, tall), 1);

  const int left_edge = f.add_field("Edge", 10, 2, 10, 3);
  const int right_edge = f.add_field("Right", 10, 76, 10, 77);
  f.field(left_edge).keywording = Keywording::first;
  f.field(right_edge).keywording = Keywording::first;
  // Both fields have keywording and would give 2 beside a plain field; at the edge there is no
  // such cell, so the answer stays 0.
  EXPECT_EQ(keyworded_neighbour(f.screen, f.d.tmpl, left_edge), 0);
  EXPECT_EQ(keyworded_neighbour(f.screen, f.d.tmpl, right_edge), 0);
  // A single cell at column 4, right after Edge. The same pair is then asked from both sides: 2
  // from the keyworded field, 1 from the plain one.
  const int beside = f.add_field("Beside", 10, 4, 10, 4);
  EXPECT_EQ(keyworded_neighbour(f.screen, f.d.tmpl, left_edge), 2);
  EXPECT_EQ(keyworded_neighbour(f.screen, f.d.tmpl, beside), 1);
}

TEST(KeywordNeighbours, SaveWarnsAboutKeywordedNeighboursAndSavesAllTheSame) {
  struct Case {
    Keywording mine, theirs;
    std::vector<std::string> message;
  };
  const Case cases[] = {
      {Keywording::first,
       Keywording::none,
       {"Warning:  This field has keywording on and is directly",
        "          adjacent to another field.  This could cause",
        "          problems when this template is used for text entry."}},
      {Keywording::none,
       Keywording::all,
       {"Warning:  This field is directly adjacent to a field with",
        "          keywording on.  This could cause problems when", "          this template is used for text entry."}},
  };
  for (const Case& c : cases) {
    ParamsFixture f;
    const int slot = f.select_field("F", 5, 10, 5, 12);
    f.field(slot).keywording = c.mine;
    f.field(f.add_field("G", 5, 13, 5, 15)).keywording = c.theirs;
    // S brings up the warning and Space dismisses it; the exit is still a save, so the warning
    // does not block.
    EXPECT_EQ(f.run({char_key('S'), BIOS_KEY_SPACE}), ParamsExit::saved);
    size_t longest = 0;
    // The lines are looked up by the width of the longest one, because they share one box. In the
    // first case that is the third line with 61 characters, against 54 for the other two.
    for (const std::string& line : c.message) longest = std::max(longest, line.size());
    for (size_t i = 0; i < c.message.size(); ++i) {
      EXPECT_EQ(message_line(f, 1, static_cast<int>(i), longest, c.message[i].size()), c.message[i]);
    }
    EXPECT_EQ(f.field(slot).keywording, c.mine);
  }
}

}  // namespace
}  // namespace orq::gdn
