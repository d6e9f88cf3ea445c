// The worked example of the template object layout (template_items.h): the
// bytes a save writes for a template with one field and one run of text,
// and the same template read back from them.
#include "gdn/designer/template_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "gdn/designer/designer_settings.h"
#include "gdn/designer/template_load.h"
#include "gdn/designer/template_save.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

// Template "T": the Character field "A" at frame row 2, columns 3-4, and
// the text "Hi" at frame row 5, columns 10-11.
Template worked_example() {
  Template t;
  t.name = "T";
  FieldRecord& a = t.fields.records[0];
  a.name = "A";
  a.required = 1;
  a.top = a.bottom = 2;
  a.left = 3;
  a.right = 4;
  t.fields.in_use[0] = true;
  t.cells.set(5, 10, CELL_TEXT, 'H');
  t.cells.set(5, 11, CELL_TEXT, 'i');
  return t;
}

const std::vector<uint8_t> WORKED_EXAMPLE_OBJECT = {
    0x02, 0x00, 'T',  0x00, 0x35, 0x00,                          // N = 2, name, M = 53
    0x0B, 0x04, 0x01, 0x02, 0x04, 0x0A,                          // EXTENT
    0xFF, 0x00, 0x01, 0x01, 'A',  0x02, 0x01, 0x15, 0x05, 0x01,  // BEGIN NAME TYPE PROMPT
    0x01, 0x06, 0x01, 0x01, 0x07, 0x01, 0x29, 0x08, 0x01, 0x3D,  // REQUIRED ALIGNMENT KEYWORDING
    0x0A, 0x04, 0x01, 0x02, 0x01, 0x03, 0xFE, 0x00,              // POSITION FINISH
    0xFF, 0x00, 0x02, 0x01, 0x1B, 0x04, 0x02, 'H',  'i',         // BEGIN TYPE(27) TEXT
    0x0A, 0x04, 0x04, 0x09, 0x04, 0x0A, 0xFE, 0x00,              // POSITION FINISH
    0x00, 0x00,                                                  // END
};

TEST(TemplateItemsTest, WorkedExampleIsWhatASaveWritesAndALoadReads) {
  testing::ScratchDir dir;
  const testing::ObjectFileBuilder empty_file;
  empty_file.write_to(dir.file(TEMPLATE_FILE_NAME));
  const Template saved = worked_example();
  ASSERT_EQ(save_template(platform::default_env(), dir.path() + "/", saved, false), 0);

  std::vector<uint8_t> want = empty_file.bytes();
  want.insert(want.end(), WORKED_EXAMPLE_OBJECT.begin(), WORKED_EXAMPLE_OBJECT.end());
  EXPECT_EQ(dir.read_file(TEMPLATE_FILE_NAME), want);

  DesignerSettings settings;
  settings.get_directory = dir.path() + "/";
  settings.template_offset = static_cast<uint32_t>(empty_file.bytes().size());
  Template loaded;
  ASSERT_EQ(load_template(platform::default_env(), settings, &loaded), 0);
  EXPECT_EQ(loaded.name, "T");
  EXPECT_EQ(loaded.extent, (std::array<uint8_t, 4>{1, 2, 4, 10}));
  ASSERT_TRUE(loaded.fields.in_use[0]);
  EXPECT_FALSE(loaded.fields.in_use[1]);
  const FieldRecord& a = loaded.fields.records[0];
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.type, FieldType::character);
  EXPECT_EQ(a.prompt_with_name, 1);
  EXPECT_EQ(a.required, 1);
  EXPECT_EQ((std::array<int, 4>{a.top, a.left, a.bottom, a.right}), (std::array<int, 4>{2, 3, 2, 4}));
  EXPECT_EQ(loaded.cells.ch(5, 10), 'H');
  EXPECT_EQ(loaded.cells.ch(5, 11), 'i');
  EXPECT_EQ(loaded.cells.kind(5, 12), CELL_EMPTY);
}

}  // namespace
}  // namespace orq::gdn
