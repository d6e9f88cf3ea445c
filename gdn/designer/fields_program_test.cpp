// Tests of fields through the whole designer (gdn_main) with the real
// parameter dialog on the scripted test screen: a field created, refused
// without a name, typed, named and saved into ORQ.GET; a name that another
// field has refused when the dialog of Enter on a field closes; resizes and
// what they do to type, alignment and list; a cancelled resize over text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/field_params_fixture.h"
#include "gdn/designer/program_fixture.h"
#include "gdn/screen/key_codes.h"

namespace orq::gdn {
namespace {

using testing::ObjectFileBuilder;

// A key script that remembers where its marked keys are: the frame of a key
// is the screen as that key was taken.
struct Script {
  std::vector<uint16_t> keys;
  Script& add(const std::vector<uint16_t>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return *this;
  }
  // Adds `key` and returns its frame.
  size_t mark(uint16_t key) {
    keys.push_back(key);
    return keys.size() - 1;
  }
  void play(TestBackend& backend) const {
    for (uint16_t k : keys) backend.script({k});
  }
};

bool screen_shows(const TestBackend& b, size_t frame, const std::string& text) {
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    if (b.frame_row(frame, row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string value_shown(const ProgramFixture& f, size_t frame, int line, size_t count) {
  return f.frame_text(frame, param_row(DIALOG_AT, line), value_col(DIALOG_AT), static_cast<int>(count));
}

// Ctrl [ and Enter at once on a new template: the dialog refuses Save
// without a name, offers a one-cell field only Character and Number, and
// the named Number field is committed, shown as one cell and saved.
TEST(FieldsProgramTest, OneCellFieldIsNamedTypedAndSaved) {
  ProgramFixture f;
  f.get(ObjectFileBuilder());
  f.settings("NEW", true);
  Script s;
  s.add({BIOS_KEY_DOWN, BIOS_KEY_DOWN, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT});  // frame row 3, column 5
  s.add({BIOS_KEY_CTRL_LEFT_BRACKET, BIOS_KEY_ENTER, char_key('S')});
  const size_t refused = s.mark(BIOS_KEY_SPACE);
  s.add({char_key('T')});
  const size_t type_list = s.mark(char_key('N'));
  s.add({char_key('N')}).add(typed("Qty")).add({BIOS_KEY_ENTER});
  const size_t saving = s.mark(char_key('S'));
  const size_t committed = s.mark(BIOS_KEY_F2);
  s.play(f.backend);
  EXPECT_EQ(f.run(), 0);

  EXPECT_TRUE(screen_shows(f.backend, refused, "A unique, non-empty name must be supplied for each field"));
  // The type list from row 14, column 24: only its first two lines offered.
  EXPECT_EQ(f.frame_text(type_list, 15, 26, 10), "Character ");
  EXPECT_EQ(f.frame_text(type_list, 16, 26, 7), "Number ");
  EXPECT_EQ(f.frame_text(type_list, 17, 26, 6), "[Date]");
  EXPECT_EQ(f.frame_text(type_list, 18, 26, 20), "[name (Last, first)]");
  EXPECT_EQ(f.frame_text(type_list, 19, 26, 19), "[name (First last)]");
  // Number brought its list with it.
  EXPECT_EQ(value_shown(f, saving, 0, 3), "Qty");
  EXPECT_EQ(value_shown(f, saving, 1, 7), "Numeric");
  EXPECT_EQ(value_shown(f, saving, 6, 5), "0..9.");
  // Committed: one bright cell, idle again.
  EXPECT_EQ(f.frame_text(committed, 4, 5, 1), "\xFE");
  EXPECT_EQ(f.backend.frames[committed].cells[4 * SCREEN_COLS + 5].attr, f.screen.colours.frame_bright);
  EXPECT_NE(f.backend.frame_row(committed, TITLE_ROW).find(idle_title_text()), std::string::npos);

  const FileField qty{"Qty", 22, 1, 0, 41, 61, "0..9.", 2, 4, 2, 4};
  EXPECT_EQ(f.get_bytes(),
            ObjectFileBuilder().add("NEW", BodyBuilder().extent(2, 4, 2, 4).field(qty).end().bytes()).bytes());
}

// Two fields of a file share the name A. Enter on the second and Save: the
// dialog lets the name pass (it only checks names typed), the dialog run
// refuses it with its box over a status line and key labels drawn again,
// and the dialog comes back, where the name can be changed.
TEST(FieldsProgramTest, EnterOnAFieldRefusesANameAnotherFieldHas) {
  ProgramFixture f;
  const FileField first{"A", 21, 1, 1, 41, 61, "", 0, 1, 0, 2};
  const FileField second{"A", 21, 1, 1, 41, 61, "", 2, 1, 2, 3};
  f.get(ObjectFileBuilder().add("T", BodyBuilder().extent().field(first).field(second).end().bytes()));
  f.settings("T", false, 5);
  Script s;
  s.add({BIOS_KEY_DOWN, BIOS_KEY_DOWN, BIOS_KEY_ENTER, char_key('S')});
  const size_t box = s.mark(BIOS_KEY_SPACE);
  const size_t again = s.mark(char_key('N'));
  s.add({BIOS_KEY_END, char_key('B'), BIOS_KEY_ENTER, char_key('S'), BIOS_KEY_F2});
  s.play(f.backend);
  EXPECT_EQ(f.run(), 0);

  EXPECT_EQ(f.frame_text(box, 4, 19, 37), "    This field name is already in use");
  EXPECT_EQ(f.frame_text(box, 5, 19, 41), "Please choose another name for this field");
  EXPECT_EQ(f.frame_text(box, STATUS_ROW, 0, 4), "  Ln");
  EXPECT_EQ(f.frame_text(box, LABEL_ROW, 0, 6), "F1Help");
  EXPECT_TRUE(screen_shows(f.backend, again, "Set Field Parameters"));
  EXPECT_EQ(value_shown(f, again, 0, 2), "A ");

  const FileField renamed{"AB", 21, 1, 1, 41, 61, "", 2, 1, 2, 3};
  EXPECT_EQ(
      f.get_bytes(),
      ObjectFileBuilder().add("T", BodyBuilder().extent(0, 1, 2, 3).field(first).field(renamed).end().bytes()).bytes());
}

struct ResizeCase {
  const char* what;
  std::vector<uint16_t> keys;  // from the start of the run to Enter
  bool dialog;                 // the dialog opens (and Save is pressed)
  FileField saved;             // the field in ORQ.GET afterwards
};

// A Numeric field of 1 x 4 with Decimal 3 and a list of its own, at frame
// row 1 from column 2, the cursor starting on its left end: the real
// type_changed replaces the list by the Numeric default after every new
// size and drops an alignment the size no longer allows; two rows make it
// Character.
TEST(FieldsProgramTest, ResizingANumericField) {
  const FileField numeric{"N", 22, 1, 1, 46, 61, "0..9", 0, 1, 0, 4};
  const ResizeCase cases[] = {
      {"the same size", {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_ENTER}, false, numeric},
      {"one column less",
       {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_RIGHT, BIOS_KEY_ENTER},
       true,
       {"N", 22, 1, 1, 41, 61, "0..9.", 0, 2, 0, 4}},
      {"one column more",
       {BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_RIGHT, BIOS_KEY_ENTER},
       true,
       {"N", 22, 1, 1, 46, 61, "0..9.", 0, 1, 0, 5}},
      {"two rows",
       {BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_DOWN, BIOS_KEY_ENTER},
       true,
       {"N", 21, 1, 1, 41, 61, "", 0, 1, 1, 4}},
  };
  for (const ResizeCase& c : cases) {
    ProgramFixture f;
    f.get(ObjectFileBuilder().add("T", BodyBuilder().extent().field(numeric).end().bytes()));
    f.settings("T", false, 5);
    Script s;
    s.add(c.keys);
    size_t saving = 0;
    if (c.dialog) saving = s.mark(char_key('S'));
    s.mark(BIOS_KEY_F2);
    s.play(f.backend);
    EXPECT_EQ(f.run(), 0) << c.what;
    if (c.dialog) {
      const std::string type = c.saved.type == 22 ? "Numeric  " : "Character";
      const std::string alignment = c.saved.alignment == 46 ? "Decimal 3" : "None     ";
      EXPECT_EQ(value_shown(f, saving, 1, 9), type) << c.what;
      EXPECT_EQ(value_shown(f, saving, 4, 9), alignment) << c.what;
      EXPECT_EQ(value_shown(f, saving, 6, 6), c.saved.valid + std::string(6 - c.saved.valid.size(), ' ')) << c.what;
    } else {
      EXPECT_FALSE(screen_shows(f.backend, f.backend.frames.size() - 1, "Set Field Parameters")) << c.what;
    }
    const FileField& r = c.saved;
    EXPECT_EQ(f.get_bytes(),
              ObjectFileBuilder()
                  .add("T", BodyBuilder().extent(r.top, r.left, r.bottom, r.right).field(r).end().bytes())
                  .bytes())
        << c.what;
  }
}

// The Numeric field stretched down over frame text, its dialog left without
// Save (Esc, a change then Esc and Y, the Cancel line): resizing goes on
// with the attempted rectangle as dots, Esc ends it, and Save writes the
// template exactly as it was, the text under the attempt included.
TEST(FieldsProgramTest, CancelledResizeOverTextKeepsTheTemplate) {
  const FileField numeric{"N", 22, 1, 1, 46, 61, "0..9", 0, 1, 0, 4};
  const std::vector<uint8_t> body = BodyBuilder().extent().field(numeric).text_line(1, 1, "ABCDEF").end().bytes();
  ProgramFixture reference;
  reference.get(ObjectFileBuilder().add("T", body));
  reference.settings("T", false, 5);
  reference.backend.script({BIOS_KEY_F2});
  ASSERT_EQ(reference.run(), 0);

  struct Case {
    const char* what;
    std::vector<uint16_t> leave;  // in the dialog
  };
  const Case cases[] = {
      {"Esc", {BIOS_KEY_ESC}},
      {"a change, Esc and Y", {char_key('K'), char_key('F'), BIOS_KEY_ESC, char_key('Y')}},
      {"the Cancel line", {char_key('C')}},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.get(ObjectFileBuilder().add("T", body));
    f.settings("T", false, 5);
    Script s;
    s.add({BIOS_KEY_CTRL_RIGHT_BRACKET, BIOS_KEY_DOWN, BIOS_KEY_ENTER}).add(c.leave);
    const size_t still_resizing = s.mark(BIOS_KEY_ESC);
    const size_t idle = s.mark(BIOS_KEY_F2);
    s.play(f.backend);
    EXPECT_EQ(f.run(), 0) << c.what;
    EXPECT_EQ(f.frame_text(still_resizing, 2, 2, 4), std::string(4, '\xFA')) << c.what;
    EXPECT_EQ(f.frame_text(still_resizing, 3, 2, 6), std::string(4, '\xFA') + "EF") << c.what;
    EXPECT_EQ(f.frame_text(idle, 2, 2, 4), "[\xFA\xFA]") << c.what;
    EXPECT_EQ(f.frame_text(idle, 3, 2, 6), "ABCDEF") << c.what;
    EXPECT_EQ(f.get_bytes(), reference.get_bytes()) << c.what;
  }
}

}  // namespace
}  // namespace orq::gdn
