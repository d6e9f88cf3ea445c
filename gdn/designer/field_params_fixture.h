// Test helpers for the field parameters dialog: a Designer with a selected
// field, key scripts from texts, and where the dialog's parts appear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/field_params.h"

namespace orq::gdn {

inline constexpr DialogPosition DIALOG_AT{10, 17};

// A typed character as the keyboard delivers it (the character byte is what counts).
constexpr uint16_t char_key(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

inline std::vector<uint16_t> typed(const std::string& text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(char_key(c));
  return keys;
}

// Screen row of the parameter menu's line (a separator follows line 6).
inline int param_row(const DialogPosition& at, int line) { return at.row + 1 + line + (line > 6 ? 1 : 0); }
// First column of the menu's value column (60 columns wide, values 30 wide).
inline int value_col(const DialogPosition& at) { return at.col + 60 - 30 - 3; }

struct ParamsFixture : DesignerFixture {
  // A committed field, selected, whose size is in the editing state.
  int select_field(const std::string& name, int top, int left, int bottom, int right) {
    const int slot = add_field(name, top, left, bottom, right);
    d.edit.selection = static_cast<uint8_t>(slot);
    d.edit.height = bottom - top + 1;
    d.edit.width = right - left + 1;
    return slot;
  }
  FieldRecord& field(int slot) { return d.tmpl.fields.records[static_cast<size_t>(slot)]; }
  void keys(const std::vector<uint16_t>& script) {
    for (uint16_t k : script) backend.script({k});
  }
  ParamsExit run(const std::vector<uint16_t>& script, DialogPosition at = DIALOG_AT) {
    keys(script);
    return field_parameters_dialog(d, at);
  }
  // `count` characters of row `row` from `col` as shown when key `frame` was taken.
  std::string shown(size_t frame, int row, int col, size_t count) const {
    return backend.frame_row(frame, row).substr(static_cast<size_t>(col), count);
  }
};

// `count` characters of line `line` of a message box, centred for its longest
// line `longest`, as shown when key `frame` was taken.
inline std::string message_line(const ParamsFixture& f, size_t frame, int line, size_t longest, size_t count) {
  return f.shown(frame, 4 + line, (76 - static_cast<int>(longest)) / 2 + 2, count);
}

}  // namespace orq::gdn
