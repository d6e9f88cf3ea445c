// Random walks through the designer for property tests: seeded sequences of
// keys from the designer's key set, played on the scripted test screen with
// the real parameter dialog, one design session after another on the
// template as the session before saved it. After every session the
// template is saved, loaded again and compared: no path of the designer may
// save a template that its own loader refuses or reads back differently.
//
// The keys (clipboard, sequencing and help included) come from walk_steps()
// below, the one place to add a key; WAY_OUT closes whatever the random keys
// left open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/field_param_lists.h"
#include "gdn/designer/template_load.h"
#include "gdn/designer/template_save.h"
#include "gdn/screen/key_codes.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {

constexpr uint16_t walk_char(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

// One step of a walk: a key, or a short run of keys that a user types as
// one move (a name added to, a choice from a list).
using WalkStep = std::vector<uint16_t>;

// The steps a walk is drawn from, every entry as likely as any other (a
// step listed twice comes twice as often). A new designer key goes here; a
// key that opens something WAY_OUT cannot close needs its closing key there.
inline std::vector<WalkStep> walk_steps() {
  std::vector<WalkStep> steps;
  const uint16_t single_keys[] = {
      // The cursor, the rubber band and the menus' highlight.
      BIOS_KEY_UP, BIOS_KEY_DOWN, BIOS_KEY_LEFT, BIOS_KEY_RIGHT, BIOS_KEY_UP, BIOS_KEY_DOWN, BIOS_KEY_LEFT,
      BIOS_KEY_RIGHT, BIOS_KEY_HOME, BIOS_KEY_END, BIOS_KEY_CTRL_HOME, BIOS_KEY_CTRL_END,
      // Finishing, breaking a line, choosing; giving up.
      BIOS_KEY_ENTER, BIOS_KEY_ENTER, BIOS_KEY_ENTER, BIOS_KEY_ENTER, BIOS_KEY_ESC,
      // Frame text editing and the entry line; Space also answers the
      // message boxes.
      BIOS_KEY_DELETE, BIOS_KEY_BACKSPACE, BIOS_KEY_INSERT, BIOS_KEY_SPACE, BIOS_KEY_SPACE, BIOS_KEY_SPACE,
      // Create, resize (Enter on a field sets its parameters).
      BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_CTRL_RIGHT_BRACKET,
      BIOS_KEY_CTRL_RIGHT_BRACKET,
      // Save, release, the design menu.
      BIOS_KEY_F2, BIOS_KEY_F3, BIOS_KEY_F10,
      // Clipboard (copy, cut, paste), sequencing with its grab and pages, help.
      BIOS_KEY_CTRL_C, BIOS_KEY_CTRL_D, BIOS_KEY_CTRL_A, BIOS_KEY_CTRL_A, BIOS_KEY_SHIFT_TAB, BIOS_KEY_CTRL_AT,
      BIOS_KEY_PAGE_UP, BIOS_KEY_PAGE_DOWN, BIOS_KEY_F1};
  for (uint16_t key : single_keys) steps.push_back({key});
  // Hot letters of the parameter menu (NTPRAKVSC), its lists (CNDLF, YN,
  // NLR123W, NFA) and the design menu (SRGQ), answers to the questions, and
  // characters for frame text, names and lists.
  for (char c : std::string("NTPRAKVSSSCDLFWGQYyn123x09.,/")) steps.push_back({walk_char(c)});
  const WalkStep moves[] = {
      // A field stretched and placed, a field's corner moved.
      {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_ENTER},
      {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_DOWN, BIOS_KEY_RIGHT, BIOS_KEY_ENTER},
      {BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_END, BIOS_KEY_ENTER},
      {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_RIGHT, BIOS_KEY_ENTER},
      {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_LEFT, BIOS_KEY_ENTER},
      {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_DOWN, BIOS_KEY_ENTER},
      {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_UP, BIOS_KEY_ENTER},
      // In the parameter dialog: a character added to the name (twice as
      // often for a and b), the name's first character taken away, lists
      // typed or cut, a choice from each list.
      {walk_char('N'), BIOS_KEY_END, walk_char('a'), BIOS_KEY_ENTER},
      {walk_char('N'), BIOS_KEY_END, walk_char('a'), BIOS_KEY_ENTER},
      {walk_char('N'), BIOS_KEY_END, walk_char('b'), BIOS_KEY_ENTER},
      {walk_char('N'), BIOS_KEY_END, walk_char('b'), BIOS_KEY_ENTER},
      {walk_char('N'), BIOS_KEY_END, walk_char('7'), BIOS_KEY_ENTER},
      {walk_char('N'), BIOS_KEY_DELETE, BIOS_KEY_ENTER},
      {walk_char('V'), BIOS_KEY_END, walk_char('.'), BIOS_KEY_ENTER},
      {walk_char('V'), BIOS_KEY_DELETE, BIOS_KEY_ENTER},
      {walk_char('V'), walk_char('0'), walk_char('.'), walk_char('.'), walk_char('9'), BIOS_KEY_ENTER},
      {walk_char('T'), walk_char('C')},
      {walk_char('T'), walk_char('N')},
      {walk_char('T'), walk_char('D')},
      {walk_char('T'), walk_char('L')},
      {walk_char('T'), walk_char('F')},
      {walk_char('A'), walk_char('N')},
      {walk_char('A'), walk_char('R')},
      {walk_char('A'), walk_char('2')},
      {walk_char('A'), walk_char('W')},
      {walk_char('K'), walk_char('F')},
      {walk_char('K'), walk_char('A')},
      {walk_char('P'), walk_char('N')},
      {walk_char('R'), walk_char('Y')}};
  steps.insert(steps.end(), std::begin(moves), std::end(moves));
  return steps;
}

inline const std::vector<WalkStep> WALK_STEPS = walk_steps();

// Played after the random keys. Six Esc close a message box, the entry box
// under it, the parameter menu, the cancel warning (Esc confirms) and the
// band of a creation or resize (a choice list or the design menu needs
// fewer); N then answers a purge question if one is waiting (elsewhere it
// is typed or refused), six Esc more close what that left, and F2 ends the
// session.
inline const std::vector<uint16_t> WAY_OUT = {BIOS_KEY_ESC, BIOS_KEY_ESC,   BIOS_KEY_ESC, BIOS_KEY_ESC, BIOS_KEY_ESC,
                                              BIOS_KEY_ESC, walk_char('n'), BIOS_KEY_ESC, BIOS_KEY_ESC, BIOS_KEY_ESC,
                                              BIOS_KEY_ESC, BIOS_KEY_ESC,   BIOS_KEY_ESC, BIOS_KEY_F2};

// A frame cell where a session starts.
struct WalkStart {
  int row = 1;
  int col = 2;
};

// One walk: its keys (steps one after the other) and the cursor at the
// start of each session.
struct Walk {
  uint32_t seed = 0;
  std::vector<uint16_t> keys;
  std::vector<WalkStart> starts;
};

// mt19937's output is fixed by the standard, so a seed gives the same walk
// with every compiler and library; steps and cells are picked by remainder,
// since the distributions' results are each library's own. Sessions start
// on cells of `cells` when it is not empty, else anywhere in the frame.
inline Walk walk_for_seed(uint32_t seed, size_t steps, const std::vector<WalkStart>& cells = {}) {
  std::mt19937 random(seed);
  Walk w;
  w.seed = seed;
  for (size_t i = 0; i < steps; ++i) {
    const WalkStep& step = WALK_STEPS[random() % WALK_STEPS.size()];
    w.keys.insert(w.keys.end(), step.begin(), step.end());
  }
  for (int i = 0; i < 8; ++i) {
    if (!cells.empty()) {
      w.starts.push_back(cells[random() % cells.size()]);
      continue;
    }
    const int row = 1 + static_cast<int>(random() % FRAME_ROWS);
    const int col = FIRST_FRAME_COL + static_cast<int>(random() % (LAST_FRAME_COL - FIRST_FRAME_COL + 1));
    w.starts.push_back({row, col});
  }
  return w;
}

inline std::string describe_keys(const std::vector<uint16_t>& keys) {
  std::ostringstream s;
  s << std::hex;
  for (uint16_t k : keys) s << " 0x" << k;
  return s.str();
}

// A field's parameters and rectangle in one line; absent and empty texts
// alike (the file keeps no difference).
inline std::string describe_field(const FieldRecord& r) {
  std::ostringstream s;
  s << '"' << r.name.value_or("") << "\" type " << int(r.type) << " spare " << int(r.spare_attribute) << " prompt "
    << int(r.prompt_with_name) << " required " << int(r.required) << " alignment " << int(r.alignment) << " keywording "
    << int(r.keywording) << " valid \"" << r.valid_chars.value_or("") << "\" at " << int(r.top) << "," << int(r.left)
    << "-" << int(r.bottom) << "," << int(r.right);
  return s.str();
}

// The fields in use, in slot order (the order the file keeps).
inline std::vector<std::string> fields_in_order(const Template& t) {
  std::vector<std::string> out;
  for (size_t slot = 0; slot < MAX_FIELDS; ++slot) {
    if (t.fields.in_use[slot]) out.push_back(describe_field(t.fields.records[slot]));
  }
  return out;
}

// Where the cell map and the field table of a template disagree: a cell of
// a field's rectangle that is not marked with its slot, or a field cell
// outside every rectangle of its slot in use.
inline std::vector<std::string> map_disagreements(const Template& t) {
  std::vector<std::string> out;
  for (int row = 1; row <= FRAME_ROWS; ++row) {
    for (int col = 1; col <= MAP_COLS; ++col) {
      const uint8_t kind = t.cells.kind(row, col);
      int owner = CELL_EMPTY;
      for (int slot = 0; slot < MAX_FIELDS; ++slot) {
        const FieldRecord& r = t.fields.records[static_cast<size_t>(slot)];
        if (t.fields.in_use[static_cast<size_t>(slot)] && row >= r.top && row <= r.bottom && col >= r.left &&
            col <= r.right) {
          owner = slot;
        }
      }
      const bool field_cell = is_field_kind(kind);
      if ((owner != CELL_EMPTY && kind != owner) || (owner == CELL_EMPTY && field_cell)) {
        out.push_back(std::to_string(row) + "," + std::to_string(col) + " holds " + std::to_string(kind));
      }
    }
  }
  return out;
}

// Fields whose type or alignment their size does not allow (the masks of
// the parameter dialog's lists).
inline std::vector<std::string> size_rule_breaches(const Template& t) {
  std::vector<std::string> out;
  for (size_t slot = 0; slot < MAX_FIELDS; ++slot) {
    const FieldRecord& r = t.fields.records[slot];
    if (!t.fields.in_use[slot]) continue;
    const int height = r.bottom - r.top + 1;
    const int width = r.right - r.left + 1;
    const bool type_ok = ((type_mask(height, width) >> static_cast<int>(r.type)) & 1) != 0;
    const bool alignment_ok = ((alignment_mask(r.type, height, width) >> static_cast<int>(r.alignment)) & 1) != 0;
    if (!type_ok || !alignment_ok) out.push_back(describe_field(r));
  }
  return out;
}

// The text cells of the frame, row by row: column and character of each.
inline std::vector<std::string> text_cells(const Template& t) {
  std::vector<std::string> rows;
  for (int row = 1; row <= FRAME_ROWS; ++row) {
    std::string line;
    for (int col = 1; col <= MAP_COLS; ++col) {
      if (t.cells.kind(row, col) == CELL_TEXT)
        line += " " + std::to_string(col) + ":" + std::to_string(t.cells.ch(row, col));
    }
    rows.push_back(line);
  }
  return rows;
}

// The design screen's frame as a fresh start shows the template (every
// field and every text cell, nothing selected): rows 1..22, each its
// characters and then its attributes in hex.
inline std::vector<std::string> frame_as_shown(const DesignerSettings& settings, const Template& t) {
  TestBackend backend;
  std::ostringstream out;
  Screen screen(backend, out);
  screen.colours = derive_colour_table(settings.colours);
  Designer d(screen);
  d.settings = settings;
  d.tmpl = t;
  draw_frame(d);
  draw_all_fields_and_text(d);
  std::vector<std::string> rows;
  for (int row = 1; row <= FRAME_ROWS + 2; ++row) {
    std::string attrs;
    for (int col = 0; col < SCREEN_COLS; ++col) {
      constexpr const char* HEX = "0123456789abcdef";
      const uint8_t a = screen.cell(row, col).attr;
      attrs += HEX[a >> 4];
      attrs += HEX[a & 15];
    }
    rows.push_back(row_text(screen.cells(), row) + " " + attrs);
  }
  return rows;
}

// Plays walks on a template file of its own. The start body is the
// template's object in ORQ.GET, or none for a new template.
class KeyWalk {
 public:
  explicit KeyWalk(const std::vector<uint8_t>* start_body) {
    testing::ObjectFileBuilder file;
    if (start_body != nullptr) file.add(NAME, *start_body);
    file.write_to(dir_.file("ORQ.GET"));
    settings_ = test_settings();
    settings_.name = NAME;
    settings_.get_directory = dir_.path() + "/";
    settings_.new_template_flag = start_body == nullptr ? 1 : 0;
    settings_.template_offset = TEMPLATE_OFFSET;
  }

  // Fields saved under a name that the session's start did not have.
  int new_fields() const { return new_fields_; }

  // Plays the walk and WAY_OUT, session after session, until every key is
  // used or a session fails its checks.
  void play(const Walk& walk) {
    TestBackend backend;
    std::ostringstream out;
    Screen screen(backend, out);
    screen.colours = derive_colour_table(settings_.colours);
    const std::string trace = "seed " + std::to_string(walk.seed) + ", keys" + describe_keys(walk.keys);
    // An internal error or a script used up ends the test program here.
    screen.exit_handler = [&trace](int status) {
      std::cerr << "the walk ended the program with status " << status << ": " << trace << "\n";
    };
    SCOPED_TRACE(trace);
    for (uint16_t k : walk.keys) backend.script({k});
    for (uint16_t k : WAY_OUT) backend.script({k});
    int sessions = 0;
    while (backend.keys_left() > 0) {
      SCOPED_TRACE("session " + std::to_string(sessions + 1));
      const WalkStart start = walk.starts[static_cast<size_t>(sessions) % walk.starts.size()];
      if (!session(screen, start)) return;
      ++sessions;
    }
  }

 private:
  static constexpr const char* NAME = "WALK";
  static constexpr uint32_t TEMPLATE_OFFSET = 5;  // the one object follows the header

  // One session: load, design, save; then the saved template loaded again
  // and compared, and saved once more without a change in a single byte.
  bool session(Screen& screen, const WalkStart& start) {
    Designer d(screen);
    d.settings = settings_;
    d.edit.row = start.row;
    d.edit.col = start.col;
    if (const int e = load_template(platform::default_env(), settings_, &d.tmpl)) {
      ADD_FAILURE() << "the template saved last is refused by the loader: " << e;
      return false;
    }
    const std::vector<std::string> before = names_in_use(d.tmpl);
    design_run(d);
    for (const std::string& name : names_in_use(d.tmpl)) {
      if (std::find(before.begin(), before.end(), name) == before.end()) ++new_fields_;
    }
    EXPECT_EQ(map_disagreements(d.tmpl), std::vector<std::string>{}) << "the map disagrees with the fields";
    EXPECT_EQ(size_rule_breaches(d.tmpl), std::vector<std::string>{}) << "types or alignments the size forbids";
    if (const int e = save_template(platform::default_env(), settings_.get_directory, d.tmpl, false)) {
      ADD_FAILURE() << "save refused the template: " << e;
      return false;
    }
    const std::vector<uint8_t> saved = dir_.read_file("ORQ.GET").value_or(std::vector<uint8_t>{});
    settings_.new_template_flag = 0;
    Template loaded;
    if (const int e = load_template(platform::default_env(), settings_, &loaded)) {
      ADD_FAILURE() << "the loader refuses what was saved: " << e;
      return false;
    }
    EXPECT_EQ(fields_in_order(loaded), fields_in_order(d.tmpl));
    EXPECT_EQ(text_cells(loaded), text_cells(d.tmpl));
    EXPECT_EQ(frame_as_shown(settings_, loaded), frame_as_shown(settings_, d.tmpl));
    EXPECT_EQ(save_template(platform::default_env(), settings_.get_directory, loaded, false), 0);
    EXPECT_EQ(dir_.read_file("ORQ.GET").value_or(std::vector<uint8_t>{}), saved) << "saving the loaded template";
    return !::testing::Test::HasFailure();
  }

  static std::vector<std::string> names_in_use(const Template& t) {
    std::vector<std::string> names;
    for (size_t slot = 0; slot < MAX_FIELDS; ++slot) {
      if (t.fields.in_use[slot]) names.push_back(t.fields.records[slot].name.value_or(""));
    }
    return names;
  }

  testing::ScratchDir dir_;
  DesignerSettings settings_;
  int new_fields_ = 0;
};

}  // namespace orq::gdn
