// Test inputs for the designer, built from a few lines: ORQ.GDD settings,
// template bodies item by item, and a Designer on a scripted test screen.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "gdn/designer/designer.h"
#include "gdn/designer/designer_settings.h"
#include "gdn/designer/template_items.h"
#include "gdn/screen/colour_table.h"
#include "gdn/screen/screen_fixture.h"
#include "gdn/screen/testing/test_backend.h"

namespace orq::gdn {

// Settings of a new template "TEMPLATE" with distinct colour roles, in the
// current directory; the host's word holds a value the designer must ignore.
inline DesignerSettings test_settings() {
  DesignerSettings s;
  s.new_template_flag = 1;
  s.colours = distinct_colour_block();
  s.name = "TEMPLATE";
  s.host_word = 0x1234;
  return s;
}

// A field as the file holds it (file codes, 0-based coordinates).
struct FileField {
  std::string name;
  uint8_t type = 21;
  uint8_t prompt = 1;
  uint8_t required = 1;
  uint8_t alignment = 41;
  uint8_t keywording = 61;
  std::string valid;
  uint8_t top = 0, left = 1, bottom = 0, right = 1;
  bool with_required = true;  // false: no ITEM_REQUIRED item at all
};

// A one-cell Character field at file row `row`, file column `col`.
inline FileField named_field(const std::string& name, uint8_t row = 0, uint8_t col = 1) {
  FileField f;
  f.name = name;
  f.top = f.bottom = row;
  f.left = f.right = col;
  return f;
}

class BodyBuilder {
 public:
  BodyBuilder& item(uint8_t tag, std::initializer_list<uint8_t> value) {
    bytes_.push_back(tag);
    bytes_.push_back(static_cast<uint8_t>(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    return *this;
  }
  BodyBuilder& text_item(uint8_t tag, const std::string& text) {
    bytes_.push_back(tag);
    bytes_.push_back(static_cast<uint8_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  BodyBuilder& raw(std::initializer_list<uint8_t> b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  BodyBuilder& extent(uint8_t t = 127, uint8_t l = 127, uint8_t b = 255, uint8_t r = 255) {
    return item(ITEM_EXTENT, {t, l, b, r});
  }
  BodyBuilder& field(const FileField& f) {
    item(ITEM_BEGIN, {});
    text_item(ITEM_NAME, f.name);
    item(ITEM_TYPE, {f.type});
    item(ITEM_PROMPT, {f.prompt});
    if (f.with_required) item(ITEM_REQUIRED, {f.required});
    item(ITEM_ALIGNMENT, {f.alignment});
    item(ITEM_KEYWORDING, {f.keywording});
    if (!f.valid.empty()) text_item(ITEM_VALID_CHARS, f.valid);
    item(ITEM_POSITION, {f.top, f.left, f.bottom, f.right});
    return item(ITEM_FINISH, {});
  }
  // A text line at file row y from file column x.
  BodyBuilder& text_line(uint8_t y, uint8_t x, const std::string& text) {
    item(ITEM_BEGIN, {});
    item(ITEM_TYPE, {TYPE_CODE_TEXT_LINE});
    text_item(ITEM_TEXT, text);
    item(ITEM_POSITION, {y, x, y, static_cast<uint8_t>(x + text.size() - 1)});
    return item(ITEM_FINISH, {});
  }
  BodyBuilder& end() { return item(ITEM_END, {}); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A Designer on a test screen with distinct colour roles.
struct DesignerFixture {
  DesignerFixture() : screen(backend, out), d(screen) {
    d.settings.colours = distinct_colour_block();
    screen.colours = derive_colour_table(d.settings.colours);
  }
  TestBackend backend;
  std::ostringstream out;
  Screen screen;
  Designer d;

  // A committed field at frame coordinates, marked in the map.
  int add_field(const std::string& name, int top, int left, int bottom, int right) {
    int slot = 0;
    while (d.tmpl.fields.in_use[static_cast<size_t>(slot)]) ++slot;
    FieldRecord r = new_field_record();
    r.name = name;
    r.top = static_cast<uint8_t>(top);
    r.left = static_cast<uint8_t>(left);
    r.bottom = static_cast<uint8_t>(bottom);
    r.right = static_cast<uint8_t>(right);
    d.tmpl.fields.records[static_cast<size_t>(slot)] = r;
    d.tmpl.fields.in_use[static_cast<size_t>(slot)] = true;
    mark_field_cells(screen, d.tmpl.cells, r, slot);
    return slot;
  }
  void put_text(int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      d.tmpl.cells.set(row, col + static_cast<int>(i), CELL_TEXT, static_cast<uint8_t>(text[i]));
    }
  }
  Cell frame_cell(int row, int col) const { return screen.cell(row + 1, col); }
};

}  // namespace orq::gdn

namespace orq::gdn {

// The pitches of the signals' first tones.
inline constexpr uint16_t ALERT_PITCH = 400;
inline constexpr uint16_t REFUSE_PITCH = 450;
inline constexpr uint16_t BADKEY_PITCH = 480;

// The first pitch of every two-tone signal sounded so far, in order.
inline std::vector<uint16_t> signals_sounded(const Screen& s) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 1 < s.tones.size(); i += 2) out.push_back(s.tones[i].pitch);
  return out;
}

}  // namespace orq::gdn
