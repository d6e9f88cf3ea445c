// Test helpers for the field modes: a scripted parameter dialog that plays
// one turn per run (an edit of the selected record and the way it is left)
// and keeps what it saw, and a design run on the scripted test screen.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/screen/popup_window.h"

namespace orq::gdn {

struct DialogTurn {
  std::function<void(FieldRecord&)> edit;  // may be empty
  DialogExit exit = DialogExit::save;
};

inline DialogTurn save_named(const std::string& name) {
  return {[name](FieldRecord& r) { r.name = name; }, DialogExit::save};
}
inline DialogTurn save_unchanged() { return {nullptr, DialogExit::save}; }
inline DialogTurn cancel_unchanged() { return {nullptr, DialogExit::cancel}; }

// What one run of the dialog found when it opened.
struct DialogSeen {
  uint8_t slot = 0;
  int height = 0;
  int width = 0;
  int dialog_row = 0;
  int dialog_col = 0;
  FieldRecord record;
};

struct ScriptedDialog {
  std::deque<DialogTurn> turns;
  std::vector<DialogSeen> seen;
  std::vector<FieldType> type_changes;  // the record's type at each type_changed
  // What type_changed does besides being recorded (may be empty).
  std::function<void(FieldRecord&)> on_type_changed;

  void install(Designer& d) {
    d.dialog.run = [this](Designer& des) { return run(des); };
    d.dialog.type_changed = [this](Designer& des) {
      FieldRecord& r = des.tmpl.fields.records[des.edit.selection];
      type_changes.push_back(r.type);
      if (on_type_changed) on_type_changed(r);
    };
  }

  DialogExit run(Designer& d) {
    FieldRecord& r = d.tmpl.fields.records[d.edit.selection];
    seen.push_back({d.edit.selection, d.edit.height, d.edit.width, d.edit.dialog_row, d.edit.dialog_col, r});
    // Like the real dialog's menu, leave help texts on the two bottom rows,
    // which the caller must redraw.
    screen_put(d.screen, 23, 0, std::string(80, 'h'), false, 0x01);
    screen_put(d.screen, 24, 0, std::string(80, 'h'), false, 0x01);
    if (turns.empty()) {
      ADD_FAILURE() << "the dialog ran more often than scripted";
      return DialogExit::cancel;
    }
    const DialogTurn turn = turns.front();
    turns.pop_front();
    if (turn.edit) turn.edit(r);
    return turn.exit;
  }
};

// A Designer with the scripted dialog, on an existing (not new) template.
struct FieldModesFixture : DesignerFixture {
  FieldModesFixture() {
    dialog.install(d);
    d.settings.name = "TEMPLATE";
  }
  ScriptedDialog dialog;

  // Draws the design screen with the cursor at (row, col) and runs the
  // design with `keys`; returns the design run's result (0 save, 1 release).
  int run(int row, int col, std::initializer_list<uint16_t> keys) {
    d.edit.row = row;
    d.edit.col = col;
    backend.script(keys);
    const int result = design_run(d);
    EXPECT_EQ(backend.keys_left(), 0u) << "keys left over";
    EXPECT_TRUE(dialog.turns.empty()) << "dialog turns left over";
    return result;
  }
  // Text of the frame cells (row, col..) on the screen as key `frame` was
  // taken, or on the screen now when frame is -1.
  std::string frame_text(int frame, int row, int col, int count) const {
    const std::string line =
        frame < 0 ? row_text(screen.cells(), row + 1) : backend.frame_row(static_cast<size_t>(frame), row + 1);
    return line.substr(static_cast<size_t>(col), static_cast<size_t>(count));
  }
  std::string screen_row(int frame, int row) const {
    return frame < 0 ? row_text(screen.cells(), row) : backend.frame_row(static_cast<size_t>(frame), row);
  }
  Cell frame_cell_at(int frame, int row, int col) const {
    if (frame < 0) return screen.cell(row + 1, col);
    return backend.frames.at(static_cast<size_t>(frame)).cells[static_cast<size_t>((row + 1) * SCREEN_COLS + col)];
  }
  const FieldRecord& record(int slot) const { return d.tmpl.fields.records[static_cast<size_t>(slot)]; }
  bool in_use(int slot) const { return d.tmpl.fields.in_use[static_cast<size_t>(slot)]; }
  int slots_in_use() const {
    int n = 0;
    for (bool u : d.tmpl.fields.in_use) n += u ? 1 : 0;
    return n;
  }
};

constexpr uint16_t char_key(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

inline std::array<int, 4> rect_of(const FieldRecord& r) { return {r.top, r.left, r.bottom, r.right}; }

// The exact title rows and status texts of the field modes.
inline const std::string CREATING_TITLE_TEXT =
    "Creating Field:  \x18\x19\x1B\x1A\xFA"
    "Place corner  <Enter>\xFA"
    "Finish  <Esc>\xFA"
    "Cancel";
inline const std::string RESIZING_TITLE_TEXT =
    "Resizing Field:  \x18\x19\x1B\x1A\xFA"
    "Move corner  <Enter>\xFA"
    "Finish  <Esc>\xFA"
    "Cancel";

// The title row as drawn: the text centred.
inline std::string centred(const std::string& text) {
  const size_t left = (80 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(80 - left - text.size(), ' ');
}

}  // namespace orq::gdn
