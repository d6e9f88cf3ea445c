// Whole update runs on textbases holding a current record that is not
// sound: a key, text number, time stamp or reference number with a byte
// that ends or begins a field group where none belongs, in the target's
// text file or in the supplemental textbase, and a tempsaved text whose
// number would make such a record. Each is refused with the textbase error
// before anything is written.
#include <gtest/gtest.h>

#include <functional>

#include "basemend/update_run_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::TextbaseBuilder;
using orq::testing::TextSpec;
using test_support::DirectoryBytes;
using test_support::NEW;
using test_support::OLD;
using test_support::text;
using test_support::UpdateDir;

const char* const REFUSAL = "Error: Textbase error - regenerate before updating.\n";

// Texts 6 (same), 7 (outdated) and 8 (untouched); the supplemental adds
// key 0x104. Both refer to other texts with "R" and "d" references.
struct Scenario {
  TextbaseBuilder target{"PROJECTS"};
  TextbaseBuilder supplemental{"PROJECTS"};

  Scenario() {
    TextSpec outdated = text(0x102, 7, OLD, "outdated text");
    outdated.references = {{'d', 8, 1}};
    target.generation(7)
        .add_text(text(0x101, 6, OLD, "same text"))
        .add_text(outdated)
        .add_text(text(0x103, 8, OLD, "untouched text"));
    TextSpec newer = text(0x102, 2, NEW, "newer text");
    newer.references = {{'R', 1}, {'d', 40, 1}};
    newer.keywords = std::vector<std::string>{"alpha"};
    supplemental.generation(3)
        .add_text(text(0x101, 1, OLD, "same text"))
        .add_text(newer)
        .add_text(text(0x104, 3, NEW, "new text"));
  }
};

TEST(DamagedRecords, AnUpdateRefusesThemBeforeWritingAnything) {
  struct Case {
    const char* name;
    bool in_target;  // else in the supplemental textbase
    TextSpec damaged;
  };
  auto damaged = [](uint32_t key, uint16_t number, const std::function<void(TextSpec&)>& change) {
    TextSpec spec = text(key, number, NEW, "damaged");
    change(spec);
    return spec;
  };
  auto nothing = [](TextSpec&) {};
  const Case cases[] = {
      {"target: key holding 0xFF", true, damaged(0x01FF05, 9, nothing)},
      {"target: key holding 0xFE", true, damaged(0x05FE, 9, nothing)},
      {"target: key part 2 holding 0xFF", true,
       damaged(0x105, 9, [](TextSpec& t) { t.key2 = 0x00FF; })},
      {"target: text number holding 0xFE", true, damaged(0x105, 0x00FE, nothing)},
      {"target: reference number holding 0xFF", true,
       damaged(0x105, 9, [](TextSpec& t) { t.references = {{'R', 0x06FF}}; })},
      {"target: reference number holding 0xFE", true,
       damaged(0x105, 9, [](TextSpec& t) { t.references = {{'d', 0xFE06, 1}}; })},
      {"supplemental: key holding 0xFF", false, damaged(0x12FF, 4, nothing)},
      {"supplemental: key holding 0xFE", false, damaged(0xFE0106, 4, nothing)},
      {"supplemental: short key holding 0xFF", false,
       damaged(0xFF0106, 4, [](TextSpec& t) { t.short_key = true; })},
      {"supplemental: text number holding 0xFF", false, damaged(0x106, 0x01FF, nothing)},
      {"supplemental: time stamp holding 0xFE", false,
       damaged(0x106, 4, [](TextSpec& t) { t.stamp->minute = 0xFE; })},
      {"supplemental: keyword holding 0xFE", false,
       damaged(0x106, 4, [](TextSpec& t) { t.keywords = {{"be\xFEta"}}; })},
      {"supplemental: reference number holding 0xFF", false,
       damaged(0x106, 4, [](TextSpec& t) { t.references = {{'d', 0x70FF, 2}}; })},
      {"supplemental: reference number holding 0xFE", false,
       damaged(0x106, 4, [](TextSpec& t) { t.references = {{'R', 0x70FE}}; })},
      {"supplemental: qualifier holding 0xFF", false,
       damaged(0x106, 4, [](TextSpec& t) { t.references = {{'T', 1, 0xFF00}}; })},
  };
  {
    // Without the damage the scenario is a plain update, so each refusal
    // below is the damage's doing.
    Scenario scenario;
    UpdateDir u;
    u.target(scenario.target);
    u.supplemental(scenario.supplemental);
    ASSERT_EQ(u.run(), 0) << u.err;
    ASSERT_NE(u.out.find("1 text updated from supplementary file.\n"
                         "1 new text added to textbase.\n"
                         "1 text same in textbase and supplementary file.\n"),
              std::string::npos)
        << u.out;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario scenario;
    (c.in_target ? scenario.target : scenario.supplemental).add_text(c.damaged);
    UpdateDir u;
    u.target(scenario.target);
    u.supplemental(scenario.supplemental);
    u.dir.write_file("tb/PROJECTS.OR%", "");
    const DirectoryBytes before = u.files();
    const DirectoryBytes supplemental_before = test_support::directory_bytes(u.dir, "prog");
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, REFUSAL);
    EXPECT_EQ(u.out.find("been updated"), std::string::npos) << u.out;
    EXPECT_FALSE(u.dir.exists("tb/PROJECTS.$00"));
    EXPECT_EQ(u.files(), before);
    EXPECT_EQ(test_support::directory_bytes(u.dir, "prog"), supplemental_before);
  }
}

TEST(DamagedRecords, ATempsavedNumberNoHeaderMayHoldIsRefused) {
  // The outdated text 0x102 would be written under its tempsaved number.
  for (uint16_t number : {uint16_t{0x00FE}, uint16_t{0x01FF}}) {
    SCOPED_TRACE(number);
    Scenario scenario;
    UpdateDir u;
    u.target(scenario.target);
    u.supplemental(scenario.supplemental);
    scenario.target.write_tempsaved(u.dir.file("tb"), "_01", text(0x102, number, OLD, "edited"));
    u.dir.write_file("tb/PROJECTS.OR%", "");
    const DirectoryBytes before = u.files();
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, REFUSAL);
    EXPECT_EQ(u.files(), before);
  }
}

}  // namespace
}  // namespace orq::basemend
