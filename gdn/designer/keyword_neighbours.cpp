// The keyworded-neighbour check and its warning.
#include "gdn/designer/keyword_neighbours.h"

#include <string>
#include <vector>

#include "gdn/screen/messages.h"

namespace orq::gdn {
namespace {

// What a neighbour cell gives: nothing (0) unless it belongs to another
// field and one of the two has keywording.
int neighbour_gives(Screen& screen, const Template& tmpl, int row, int col, int slot, bool keyworded) {
  const uint8_t kind = cell_kind(screen, tmpl.cells, row, col);
  // The cell kind of a field cell is its slot number, so this test has to come before kind is used
  // as an index into records.
  if (!is_field_kind(kind) || kind == slot) return 0;
  const bool other = tmpl.fields.records[kind].keywording != Keywording::none;
  // Bit 0 stands for the neighbour's keywording, bit 1 for this field's: a plain field beside a
  // keyworded one gives 1 + 0 = 1, two plain fields give 0.
  return (other ? 1 : 0) + (keyworded ? 2 : 0);
}

void show_message(Screen& screen, std::vector<std::string> lines) {
  PopupWindow box = message_window(screen, std::move(lines));
  message_box(screen, box);
}

}  // namespace

// The slot indexes the records unchecked, so the caller must pass a valid one.
int keyworded_neighbour(Screen& screen, const Template& tmpl, int slot) {
  const FieldRecord& f = tmpl.fields.records[static_cast<size_t>(slot)];
  const bool keyworded = f.keywording != Keywording::none;
  for (int row = f.top; row <= f.bottom; ++row) {
    int gives = 0;
    if (f.left - 1 >= FIRST_FRAME_COL) gives = neighbour_gives(screen, tmpl, row, f.left - 1, slot, keyworded);
    // The right cell counts only when the left gave 0; a 2 on the left therefore hides a 3 on the
    // right.
    if (gives == 0 && f.right + 1 <= LAST_FRAME_COL) {
      gives = neighbour_gives(screen, tmpl, row, f.right + 1, slot, keyworded);
    }
    if (gives != 0) return gives;
  }
  return 0;
}

int adjacency_warning(Designer& d, int slot) {
  const int found = keyworded_neighbour(d.screen, d.tmpl, slot);
  if (found == 1) {
    show_message(d.screen, {"Warning:  This field is directly adjacent to a field with",
                            "          keywording on.  This could cause problems when",
                            "          this template is used for text entry."});
  }
  // Results 2 and 3 share this text, so which of them the scan met first does not change the
  // warning.
  if (found >= 2) {
    show_message(d.screen, {"Warning:  This field has keywording on and is directly",
                            "          adjacent to another field.  This could cause",
                            "          problems when this template is used for text entry."});
  }
  return found;
}

}  // namespace orq::gdn
