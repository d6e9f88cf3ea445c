// The mode table of the design loop: idle, creating and resizing.
#include "gdn/designer/design_modes.h"

#include <cstdio>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/field_creation.h"
#include "gdn/designer/field_resizing.h"
#include "gdn/screen/internal_error.h"

namespace orq::gdn {
namespace {

// Code page 437: 250 is the middle dot between the pieces, 24..27 the arrows.
// (A hex escape is closed by the end of its literal, so a piece that begins
// with a hex digit starts a new one.)
constexpr const char* IDLE_TITLE =
    "Fields: <Ctrl [>\xFA"
    "create,<Ctrl ]>\xFA"
    "resize,<Shift Tab>\xFA"
    "sequence,<Enter>\xFA"
    "set params";
constexpr const char* CREATING_TITLE =
    "Creating Field:  \x18\x19\x1B\x1A\xFA"
    "Place corner  <Enter>\xFA"
    "Finish  <Esc>\xFA"
    "Cancel";
constexpr const char* RESIZING_TITLE =
    "Resizing Field:  \x18\x19\x1B\x1A\xFA"
    "Move corner  <Enter>\xFA"
    "Finish  <Esc>\xFA"
    "Cancel";

std::string idle_status(const Designer& d, const StatusArgs&) {
  char text[80];
  std::snprintf(text, sizeof text, "TEMPLATE:%.26s", d.settings.name.c_str());
  return text;
}

std::string creating_status(const Designer&, const StatusArgs& a) {
  char text[80];
  std::snprintf(text, sizeof text, "Start Loc: %2d,%-2d    Size: %2dx%-2d", a[0], a[1], a[2], a[3]);
  return text;
}

std::string resizing_status(const Designer&, const StatusArgs& a) {
  char text[80];
  std::snprintf(text, sizeof text, "*Resizing Field*    Size: %2dx%-2d", a[0], a[1]);
  return text;
}

StatusArgs creating_args(const Designer& d) {
  return {d.edit.anchor_row, d.edit.anchor_col, d.edit.height, d.edit.width};
}

StatusArgs resizing_args(const Designer& d) { return {d.edit.height, d.edit.width, 0, 0}; }

const ModeEntry MODES[] = {
    {Mode::idle, IDLE_TITLE, 0, idle_status, nullptr, idle_key, nullptr},
    {Mode::creating, CREATING_TITLE, 1, creating_status, creating_args, creating_key, cancel_creation},
    {Mode::resizing, RESIZING_TITLE, 3, resizing_status, resizing_args, resizing_key, cancel_resize},
};

}  // namespace

const ModeEntry* find_mode(Mode mode) {
  for (const ModeEntry& e : MODES) {
    if (e.mode == mode) return &e;
  }
  return nullptr;
}

const ModeEntry& mode_entry(Screen& screen, Mode mode, int error) {
  const ModeEntry* e = find_mode(mode);
  if (e == nullptr) internal_error(screen, error);
  return *e;
}

void draw_mode_labels(Designer& d, Mode mode) {
  draw_key_labels(d, mode_entry(d.screen, mode, ERROR_LABEL_SET).label_set);
}

}  // namespace orq::gdn
