// Designer: everything one design session works on: the screen, the
// settings, the template model, the editing state shared by the design
// loop and its modes, the status line state, the clipboard and the field
// parameters dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "gdn/designer/designer_settings.h"
#include "gdn/designer/template_model.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

// The editing modes of the design loop, and the results that end it (save,
// release, purge). What each editing mode shows and does is its entry in the
// mode table (design_modes.h).
enum class Mode : uint8_t { idle = 0, creating = 1, resizing = 3, save = 5, release = 6, purge = 7 };

inline constexpr int LABEL_SET_SEQUENCING = 4;

struct EditState {
  int row = 1;  // cursor: frame row 1..20
  int col = 2;  // cursor: frame column 2..77
  uint8_t selection = CELL_EMPTY;
  Mode mode = Mode::idle;
  int anchor_row = 0;
  int anchor_col = 0;
  int height = 0;
  int width = 0;
  int dialog_row = 0;  // screen row and column where the parameter dialog opens
  int dialog_col = 0;

  bool field_selected() const { return is_field_kind(selection); }
};

// What the title row and the status line show.
struct StatusState {
  std::string title;              // title row text of the current mode
  Mode format_mode = Mode::idle;  // the mode whose status format is shown
  std::array<int, 4> args{};      // its integer arguments
  int line = 1;
  int column = 1;
  int last_minute = -1;  // minute last shown by the clock; none at first
};

// What resizing keeps while it runs: the cursor as it was when the resize
// started, where Esc puts it back.
struct ResizeState {
  int saved_row = 0;
  int saved_col = 0;
};

struct Designer;

// How the field parameters dialog was left: by its Save line, or by its
// Cancel line or Esc.
enum class DialogExit : uint8_t { save, cancel };

// The field parameters dialog as the field modes call it. `run` edits the
// record of the selected slot in place and says how it was left;
// `type_changed` brings that record's alignment and valid-character list in
// line with a new type. A Designer starts with the "Set Field Parameters"
// dialog here (field_params.h); tests may put a scripted one in its place.
struct ParameterDialog {
  std::function<DialogExit(Designer&)> run;
  std::function<void(Designer&)> type_changed;
};

struct Designer {
  explicit Designer(Screen& s);

  Screen& screen;
  DesignerSettings settings;
  Template tmpl;
  EditState edit;
  StatusState status;
  FieldRecord clipboard;
  ResizeState resize;
  ParameterDialog dialog;
};

}  // namespace orq::gdn
