// Property test of the clipboard, sequencing and help keys: seeded random
// runs of copy, cut, paste, field sequencing (moves, grabbing, carrying, save
// and cancel), the help page, field creation and resizing, cursor moves and
// typing, each on a template loaded from ORQ.GET, with a dialog that answers
// at random. Whatever was pressed, the model holds its invariants, the saved
// template loads again, and the loaded one shows the same fields in the same
// order and the same frame text.
//
// The actions are the table ACTIONS below: one entry per kind of action,
// a weight and the keys it presses; a new key goes in there.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/template_load.h"
#include "gdn/designer/template_save.h"
#include "gdn/screen/key_codes.h"
#include "testing/memory_env.h"
#include "testing/object_fixture.h"

namespace orq::gdn {
namespace {

using Keys = std::vector<uint16_t>;
using Rng = std::mt19937;

// rng() % n, the same on every standard library.
int pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

uint16_t one_of(Rng& rng, const Keys& keys) {
  return keys[static_cast<size_t>(pick(rng, static_cast<int>(keys.size())))];
}

const Keys CURSOR_KEYS = {BIOS_KEY_UP,   BIOS_KEY_DOWN, BIOS_KEY_LEFT,      BIOS_KEY_RIGHT,
                          BIOS_KEY_HOME, BIOS_KEY_END,  BIOS_KEY_CTRL_HOME, BIOS_KEY_CTRL_END};
const Keys LIST_KEYS = {BIOS_KEY_UP,        BIOS_KEY_DOWN,    BIOS_KEY_HOME,    BIOS_KEY_END,  BIOS_KEY_PAGE_UP,
                        BIOS_KEY_PAGE_DOWN, BIOS_KEY_CTRL_AT, BIOS_KEY_CTRL_AT, BIOS_KEY_ENTER};

Keys cursor_run(Rng& rng, int most) {
  Keys k;
  const int n = 1 + pick(rng, most);
  for (int i = 0; i < n; ++i) k.push_back(one_of(rng, CURSOR_KEYS));
  return k;
}

Keys with(Keys k, const Keys& more) {
  k.insert(k.end(), more.begin(), more.end());
  return k;
}

// Creation and resizing end with Enter and Esc: Esc gives up a band whose
// dialog was cancelled, and only sounds the bad-key signal in idle mode.
struct Action {
  const char* what;
  int weight;
  Keys (*keys)(Rng& rng);
};

const Action ACTIONS[] = {
    {"cursor", 8, [](Rng& rng) { return cursor_run(rng, 6); }},
    {"type", 2, [](Rng& rng) { return Keys{static_cast<uint16_t>('a' + pick(rng, 26))}; }},
    {"delete character", 1, [](Rng&) { return Keys{BIOS_KEY_DELETE}; }},
    {"create", 3,
     [](Rng& rng) {
       return with(with(Keys{BIOS_KEY_CTRL_LEFT_BRACKET}, cursor_run(rng, 4)), Keys{BIOS_KEY_ENTER, BIOS_KEY_ESC});
     }},
    {"create, Esc", 1,
     [](Rng& rng) { return with(with(Keys{BIOS_KEY_CTRL_LEFT_BRACKET}, cursor_run(rng, 3)), Keys{BIOS_KEY_ESC}); }},
    {"resize", 2,
     [](Rng& rng) {
       return with(with(Keys{BIOS_KEY_CTRL_RIGHT_BRACKET}, cursor_run(rng, 3)), Keys{BIOS_KEY_ENTER, BIOS_KEY_ESC});
     }},
    {"parameters", 1, [](Rng&) { return Keys{BIOS_KEY_ENTER}; }},
    {"copy", 3, [](Rng&) { return Keys{BIOS_KEY_CTRL_C}; }},
    {"cut", 2, [](Rng&) { return Keys{BIOS_KEY_CTRL_D}; }},
    {"paste", 4, [](Rng&) { return Keys{BIOS_KEY_CTRL_A}; }},
    {"sequence", 4,
     [](Rng& rng) {
       Keys k = {BIOS_KEY_SHIFT_TAB};
       const int n = pick(rng, 8);
       for (int i = 0; i < n; ++i) {
         if (pick(rng, 10) == 0) {
           k.insert(k.end(), {BIOS_KEY_F1, BIOS_KEY_SPACE});  // help from the list
         } else {
           k.push_back(one_of(rng, LIST_KEYS));
         }
       }
       switch (pick(rng, 3)) {
         case 0:
           return with(k, {BIOS_KEY_F2});
         case 1:
           return with(k, {BIOS_KEY_ESC, static_cast<uint16_t>('y')});
         default:  // N, when asked, goes back to the list; the second Esc asks again
           return with(k, {BIOS_KEY_ESC, static_cast<uint16_t>('n'), BIOS_KEY_ESC, static_cast<uint16_t>('y')});
       }
     }},
    {"help", 2,
     [](Rng& rng) {
       Keys k = {BIOS_KEY_F1};
       if (pick(rng, 2) == 0) k.push_back(BIOS_KEY_ENTER);
       k.push_back(pick(rng, 2) == 0 ? BIOS_KEY_SPACE : BIOS_KEY_ESC);
       return k;
     }},
    {"message keys", 1,
     [](Rng&) {
       return Keys{BIOS_KEY_SPACE, BIOS_KEY_ESC};
     }},
};

// Closes whatever may still be open (help, a message box, the sequencing
// list, its cancel warning, a band) and saves.
const Keys FINISH = {BIOS_KEY_SPACE, BIOS_KEY_ESC,   BIOS_KEY_ESC, BIOS_KEY_SPACE, BIOS_KEY_ESC,
                     BIOS_KEY_ESC,   BIOS_KEY_SPACE, BIOS_KEY_ESC, BIOS_KEY_ESC,   BIOS_KEY_F2};

const Action& pick_action(Rng& rng) {
  int total = 0;
  for (const Action& a : ACTIONS) total += a.weight;
  int n = pick(rng, total);
  for (const Action& a : ACTIONS) {
    if (n < a.weight) return a;
    n -= a.weight;
  }
  return ACTIONS[0];
}

// The dialog: cancels, keeps the record, or gives it a fresh name and other
// parameters; it never saves an empty name or one that another field in use
// has, so it needs no key of its own.
struct RandomDialog {
  Rng rng;
  int names = 0;

  bool name_free(const Designer& d, const std::string& name) const {
    for (int s = 0; s < MAX_FIELDS; ++s) {
      const size_t i = static_cast<size_t>(s);
      if (s != d.edit.selection && d.tmpl.fields.in_use[i] && d.tmpl.fields.records[i].name.value_or("") == name) {
        return false;
      }
    }
    return !name.empty();
  }

  DialogExit run(Designer& d) {
    FieldRecord& r = d.tmpl.fields.records[d.edit.selection];
    const int choice = pick(rng, 4);
    if (choice == 0) return DialogExit::cancel;
    if (choice == 1 && name_free(d, r.name.value_or(""))) return DialogExit::save;
    r.name = "N" + std::to_string(++names);
    r.keywording = static_cast<Keywording>(pick(rng, KEYWORDING_COUNT));
    r.required = static_cast<uint8_t>(pick(rng, 2));
    if (pick(rng, 3) == 0) r.valid_chars = "0..9";
    return DialogExit::save;
  }
};

FileField field_at(const std::string& name, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  FileField f = named_field(name, top, left);
  f.bottom = bottom;
  f.right = right;
  return f;
}

std::vector<uint8_t> starting_file() {
  const std::vector<uint8_t> body = BodyBuilder()
                                        .extent(0, 1, 15, 60)
                                        .field(field_at("Name", 0, 1, 0, 20))
                                        .field(field_at("Address", 2, 1, 4, 30))
                                        .field(field_at("Total", 8, 40, 8, 50))
                                        .field(field_at("x", 15, 60, 15, 60))
                                        .text_line(6, 1, "Some text of the frame")
                                        .text_line(10, 45, "under and beside")
                                        .end()
                                        .bytes();
  return testing::ObjectFileBuilder().add("T", body).bytes();
}

DesignerSettings settings_of_t() {
  DesignerSettings s = test_settings();
  s.new_template_flag = 0;
  s.template_offset = 5;
  s.name = "T";
  return s;
}

// The frame rows 2..21 as the design screen draws the template.
std::vector<std::string> shown_frame(Template t) {
  DesignerFixture f;
  f.d.tmpl = std::move(t);
  draw_frame(f.d);
  draw_all_fields_and_text(f.d);
  std::vector<std::string> rows;
  for (int row = 2; row <= 21; ++row) rows.push_back(row_text(f.screen.cells(), row));
  return rows;
}

// The model's invariants while the designer waits in idle mode.
void expect_consistent(const Template& t, const std::string& what) {
  std::set<std::string> names;
  int cells_owned[MAX_FIELDS] = {};
  for (int row = 1; row <= FRAME_ROWS; ++row) {
    for (int col = 1; col <= MAP_COLS; ++col) {
      const uint8_t kind = t.cells.kind(row, col);
      if (!is_field_kind(kind)) continue;
      ASSERT_TRUE(t.fields.in_use[kind]) << what << ": a cell of a free slot at " << row << "," << col;
      const FieldRecord& r = t.fields.records[kind];
      ASSERT_TRUE(row >= r.top && row <= r.bottom && col >= r.left && col <= r.right)
          << what << ": a cell of slot " << int{kind} << " outside its rectangle at " << row << "," << col;
      ++cells_owned[kind];
    }
  }
  bool gap = false;
  for (int s = 0; s < MAX_FIELDS; ++s) {
    const size_t i = static_cast<size_t>(s);
    if (!t.fields.in_use[i]) {
      gap = true;
      continue;
    }
    ASSERT_FALSE(gap) << what << ": slot " << s << " in use after a free one";
    const FieldRecord& r = t.fields.records[i];
    ASSERT_FALSE(text_empty(r.name)) << what << ": slot " << s;
    EXPECT_TRUE(names.insert(*r.name).second) << what << ": name " << *r.name << " twice";
    ASSERT_TRUE(CellMap::in_frame(r.top, r.left) && CellMap::in_frame(r.bottom, r.right) && r.top <= r.bottom &&
                r.left <= r.right)
        << what << ": slot " << s;
    EXPECT_EQ(cells_owned[s], (r.bottom - r.top + 1) * (r.right - r.left + 1)) << what << ": slot " << s;
  }
}

bool same_field(const FieldRecord& a, const FieldRecord& b) {
  return a.name == b.name && a.type == b.type && a.prompt_with_name == b.prompt_with_name && a.required == b.required &&
         a.alignment == b.alignment && a.keywording == b.keywording &&
         a.valid_chars.value_or("") == b.valid_chars.value_or("") && a.top == b.top && a.left == b.left &&
         a.bottom == b.bottom && a.right == b.right;
}

std::vector<const FieldRecord*> fields_in_use(const Template& t) {
  std::vector<const FieldRecord*> out;
  for (size_t s = 0; s < MAX_FIELDS; ++s) {
    if (t.fields.in_use[s]) out.push_back(&t.fields.records[s]);
  }
  return out;
}

TEST(DesignerKeysPropertyTest, WhateverIsPressedTheSavedTemplateLoadsAgainTheSame) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Rng rng(seed);
    std::string trail;  // the actions, for a failure's message
    Keys keys;
    const int actions = 10 + pick(rng, 40);
    for (int i = 0; i < actions; ++i) {
      const Action& a = pick_action(rng);
      trail += std::string(i == 0 ? "" : ", ") + a.what;
      const Keys k = a.keys(rng);
      keys.insert(keys.end(), k.begin(), k.end());
    }
    keys.insert(keys.end(), FINISH.begin(), FINISH.end());
    const std::string what = "seed " + std::to_string(seed) + " (" + trail + ")";

    testing::MemoryEnv env;
    env.files["ORQ.GET"] = starting_file();
    DesignerFixture f;
    f.d.settings = settings_of_t();
    f.screen.colours = derive_colour_table(f.d.settings.colours);
    ASSERT_EQ(load_template(env, f.d.settings, &f.d.tmpl), 0);
    RandomDialog dialog{Rng(seed * 7919u)};
    f.d.dialog.run = [&dialog](Designer& d) { return dialog.run(d); };
    f.d.dialog.type_changed = [](Designer&) {};
    f.screen.exit_handler = [&what](int status) { std::cerr << what << ": the program ended with " << status << "\n"; };
    for (uint16_t k : keys) f.backend.script({k});

    ASSERT_EQ(design_run(f.d), 0) << what;
    expect_consistent(f.d.tmpl, what);
    if (::testing::Test::HasFatalFailure()) return;

    ASSERT_EQ(save_template(env, "", f.d.tmpl, false), 0) << what;
    Template back;
    ASSERT_EQ(load_template(env, f.d.settings, &back), 0) << what;
    const std::vector<const FieldRecord*> before = fields_in_use(f.d.tmpl);
    const std::vector<const FieldRecord*> after = fields_in_use(back);
    ASSERT_EQ(before.size(), after.size()) << what;
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_TRUE(same_field(*before[i], *after[i])) << what << ": field " << i << " " << *before[i]->name;
    }
    EXPECT_EQ(shown_frame(back), shown_frame(f.d.tmpl)) << what;
  }
}

}  // namespace
}  // namespace orq::gdn
