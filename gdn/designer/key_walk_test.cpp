// Property test of the whole designer on the scripted test screen: random
// key walks over a new template, a form with fields of every type and a
// template with all 60 fields; every template a session saves loads again
// with the same fields and frame, and saves again byte for byte.
#include <gtest/gtest.h>

#include "gdn/designer/key_walk_fixture.h"

namespace orq::gdn {
namespace {

FileField file_field(const std::string& name, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  FileField f = named_field(name, top, left);
  f.bottom = bottom;
  f.right = right;
  return f;
}

// Fields of every type with their own lists and alignments, the name and
// date fields at the narrowest width their type allows, labels in front of
// them, a keyworded field beside another and a name longer than the entry
// line (file coordinates).
std::vector<uint8_t> form_body() {
  FileField amount = file_field("Amount", 2, 9, 2, 14);
  amount.type = 22;
  amount.alignment = 45;
  amount.valid = "0..9.";
  FileField date = file_field("Date", 4, 9, 4, 16);
  date.type = 23;
  date.valid = "0..9/";
  FileField notes = file_field("Notes", 7, 9, 9, 28);
  notes.alignment = 47;
  notes.keywording = 63;
  FileField who = file_field("Who", 11, 9, 11, 12);
  who.type = 24;
  who.keywording = 62;
  who.required = 0;
  FileField first_last = file_field("First last", 11, 13, 11, 15);
  first_last.type = 25;
  first_last.prompt = 0;
  const FileField long_name = file_field(std::string(40, 'L'), 14, 9, 14, 20);
  return BodyBuilder()
      .extent()
      .field(amount)
      .field(date)
      .field(notes)
      .field(who)
      .field(first_last)
      .field(long_name)
      .text_line(2, 1, "Amount:")
      .text_line(4, 1, "Date:")
      .text_line(7, 1, "Notes:")
      .text_line(11, 1, "Who:")
      .text_line(16, 40, "end of form")
      .end()
      .bytes();
}

// Every slot in use: one-cell fields over the first three rows, text below.
std::vector<uint8_t> full_body() {
  BodyBuilder b;
  b.extent();
  for (int i = 0; i < MAX_FIELDS; ++i) {
    b.field(named_field("F" + std::to_string(i), static_cast<uint8_t>(i / 20), static_cast<uint8_t>(1 + 2 * (i % 20))));
  }
  return b.text_line(5, 1, "All sixty").end().bytes();
}

TEST(KeyWalkTest, EverySavedTemplateLoadsAsItWasDesigned) {
  const std::vector<uint8_t> form = form_body();
  const std::vector<uint8_t> full = full_body();
  struct Start {
    const std::vector<uint8_t>* body;
    std::vector<WalkStart> cells;  // where sessions start; anywhere when empty
  };
  // On the form, sessions start on its fields (frame coordinates), beside
  // them and on its text.
  const std::vector<WalkStart> on_form = {{3, 10},  {3, 15},  {5, 11},  {5, 16}, {9, 20}, {10, 29}, {12, 11},
                                          {12, 13}, {12, 15}, {15, 12}, {3, 16}, {3, 4},  {20, 2}};
  const Start starts[] = {{nullptr, {}}, {&form, on_form}, {&full, {}}};
  int new_fields = 0;
  for (uint32_t seed = 1; seed <= 400 && !HasFailure(); ++seed) {
    const Start& start = starts[seed % 3];
    KeyWalk walk(start.body);
    walk.play(walk_for_seed(seed, 48, start.cells));
    new_fields += walk.new_fields();
  }
  // The walks reach the dialog and get fields through it.
  EXPECT_GT(new_fields, 0);
}

}  // namespace
}  // namespace orq::gdn
