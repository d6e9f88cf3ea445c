// Tests of load_template: fields, defaults, text lines, new templates and
// every way a template object can be unreadable.
#include "gdn/designer/template_load.h"

#include <gtest/gtest.h>

#include "gdn/designer/designer_errors.h"
#include "gdn/designer/designer_fixture.h"
#include "testing/fault_env.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

// Writes template objects to a scratch ORQ.GET, loads them back and checks the model or the error
// number. The fixture holds the directory, the settings and the template that one load fills;
// write() must come before load() unless a test sets up the settings itself, because it stores the
// offset and directory that load() uses. Bodies are mostly put together with BodyBuilder in
// 0-based file positions, while the expectations are in 1-based frame positions. Damaged bodies
// are written as real files, and failing file calls come from a wrapping environment.
struct LoadFixture {
  testing::ScratchDir dir;
  DesignerSettings settings;
  Template tmpl;

  // ORQ.GET with an object in front and the template "T" with `body`.
  void write(const std::vector<uint8_t>& body) {
    testing::ObjectFileBuilder b;
    // The object in front puts the template at a later offset, so a load that ignored the offset
    // would read the wrong object.
    b.add("OTHER", "other body");
    // The offset must be taken before "T" is added, while it still points at where "T" will start.
    settings.template_offset = static_cast<uint32_t>(b.next_offset());
    b.add("T", body);
    b.write_to(dir.file("ORQ.GET"));
    settings.new_template_flag = 0;
    settings.get_directory = dir.path() + "/";
  }
  int load(platform::Env& env = platform::default_env()) { return load_template(env, settings, &tmpl); }
};

TEST(TemplateLoadTest, FieldsAndTextLinesArePlacedInFrameCoordinates) {
  LoadFixture f;
  // The last four numbers are top, left, bottom and right in the file; 2, 10, 3, 20 is expected
  // back as 3, 11, 4, 21.
  FileField amount{"Amount", 22, 0, 0, 45, 62, "0..9.", 2, 10, 3, 20};
  FileField note{"Note", 21, 1, 1, 47, 63, "", 5, 1, 8, 76};
  f.write(
      BodyBuilder().extent().field(amount).field(note).text_line(0, 1, "Head").text_line(19, 70, "tail").end().bytes());
  ASSERT_EQ(f.load(), 0);
  EXPECT_EQ(f.tmpl.name, "T");
  ASSERT_TRUE(f.tmpl.fields.in_use[0]);
  ASSERT_TRUE(f.tmpl.fields.in_use[1]);
  EXPECT_FALSE(f.tmpl.fields.in_use[2]);  // the text lines only borrowed slot 2
  const FieldRecord& a = f.tmpl.fields.records[0];
  EXPECT_EQ(a.name, "Amount");
  EXPECT_EQ(a.type, FieldType::numeric);
  EXPECT_EQ(a.prompt_with_name, 0);
  EXPECT_EQ(a.required, 0);
  EXPECT_EQ(a.alignment, Alignment::decimal2);
  EXPECT_EQ(a.keywording, Keywording::first);
  EXPECT_EQ(a.valid_chars, "0..9.");
  EXPECT_EQ((std::array<int, 4>{a.top, a.left, a.bottom, a.right}), (std::array<int, 4>{3, 11, 4, 21}));
  const FieldRecord& n = f.tmpl.fields.records[1];
  EXPECT_EQ(n.alignment, Alignment::word_wrap);
  EXPECT_EQ(n.keywording, Keywording::all);
  EXPECT_TRUE(text_empty(n.valid_chars));
  EXPECT_EQ(n.right, 77);
  // "Head" at file row 0, column 1 fills frame row 1, columns 2 to 5, so column 6 must stay empty.
  EXPECT_EQ(f.tmpl.cells.kind(1, 2), CELL_TEXT);
  EXPECT_EQ(f.tmpl.cells.ch(1, 2), 'H');
  EXPECT_EQ(f.tmpl.cells.ch(1, 5), 'd');
  EXPECT_EQ(f.tmpl.cells.kind(1, 6), CELL_EMPTY);
  // "tail" starts at file column 70, which is frame column 71, so its last letter is in column 74.
  EXPECT_EQ(f.tmpl.cells.ch(20, 74), 'l');
  // Field cells are marked only when the design screen draws the fields.
  EXPECT_EQ(f.tmpl.cells.kind(3, 11), CELL_EMPTY);
}

TEST(TemplateLoadTest, RecordDefaultsApplyToMissingItems) {
  LoadFixture f;
  FileField field{"F", 21, 1, 0, 42, 61, "", 0, 1, 0, 1};
  // The field says required 0 but its item is left out, so the 1 expected below can only be the
  // reader's default. Alignment 42 is written and must win over the default 41.
  field.with_required = false;
  f.write(BodyBuilder().extent().field(field).end().bytes());
  ASSERT_EQ(f.load(), 0);
  EXPECT_EQ(f.tmpl.fields.records[0].required, 1);
  EXPECT_EQ(f.tmpl.fields.records[0].alignment, Alignment::left);
}

TEST(TemplateLoadTest, UnknownTagsAreSkippedAndNamelessRecordsAreNotInUse) {
  LoadFixture f;
  f.write(BodyBuilder()
              .extent(1, 2, 3, 4)
              .raw({77})  // an unknown tag carries nothing
              .item(ITEM_BEGIN, {})
              .item(ITEM_TYPE, {22})
              .item(ITEM_FINISH, {})
              .field(named_field("Second"))
              .end()
              .bytes());
  ASSERT_EQ(f.load(), 0);
  // The nameless record still uses up slot 0 at its FINISH, which is why "Second" is found in slot
  // 1.
  EXPECT_FALSE(f.tmpl.fields.in_use[0]);
  EXPECT_TRUE(f.tmpl.fields.in_use[1]);
  EXPECT_EQ(f.tmpl.extent, (std::array<uint8_t, 4>{1, 2, 3, 4}));
}

TEST(TemplateLoadTest, NewTemplateReadsNothing) {
  LoadFixture f;
  f.settings.new_template_flag = 1;
  f.settings.name = "FRESH";
  // This directory does not exist, so the load could not succeed if it tried to open the file.
  f.settings.get_directory = f.dir.path() + "/missing/";
  ASSERT_EQ(f.load(), 0);
  EXPECT_EQ(f.tmpl.name, "FRESH");
  for (bool used : f.tmpl.fields.in_use) EXPECT_FALSE(used);
}

TEST(TemplateLoadTest, UnreadableBodiesAndUnknownCodes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    int error;
  };
  // The three bad codes lie just outside their ranges: 26 above 25, 48 above 47 and 60 below 61.
  FileField bad_type{"F", 26, 1, 1, 41, 61, "", 0, 1, 0, 1};
  FileField bad_alignment{"F", 21, 1, 1, 48, 61, "", 0, 1, 0, 1};
  FileField bad_keywording{"F", 21, 1, 1, 41, 60, "", 0, 1, 0, 1};
  // Type 27 belongs to text lines, so a record that has both this type and a name is refused.
  FileField text_type{"F", 27, 1, 1, 41, 61, "", 0, 1, 0, 1};
  BodyBuilder sixty_one;
  // Sixty names fill slots 0 to 59, and the next one, F60, is the name that fails.
  for (int i = 0; i < 61; ++i) sixty_one.field(named_field("F" + std::to_string(i)));
  // The read errors come up while the body is being read, the code errors only after its END. In
  // the last case, file row 20 is frame row 21, one row below the map.
  const Case cases[] = {
      {"type 26", BodyBuilder().field(bad_type).end().bytes(), ERROR_LOAD_CODE},
      {"type 27 with a name", BodyBuilder().field(text_type).end().bytes(), ERROR_LOAD_CODE},
      {"alignment 48", BodyBuilder().field(bad_alignment).end().bytes(), ERROR_LOAD_CODE},
      {"keywording 60", BodyBuilder().field(bad_keywording).end().bytes(), ERROR_LOAD_CODE},
      {"no end item", BodyBuilder().extent().bytes(), ERROR_LOAD_READ},
      {"begin with a length", BodyBuilder().item(ITEM_BEGIN, {1}).end().bytes(), ERROR_LOAD_READ},
      {"type of two bytes", BodyBuilder().item(ITEM_TYPE, {21, 21}).end().bytes(), ERROR_LOAD_READ},
      {"position of three", BodyBuilder().item(ITEM_POSITION, {1, 2, 3}).end().bytes(), ERROR_LOAD_READ},
      {"name cut short", BodyBuilder().raw({ITEM_NAME, 9, 'a', 'b'}).bytes(), ERROR_LOAD_READ},
      {"61 named records", sixty_one.end().bytes(), ERROR_LOAD_READ},
      {"text beyond row 20", BodyBuilder().text_line(20, 1, "x").end().bytes(), ERROR_CELL_WRITE},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps a partly filled template from reaching the next one.
    LoadFixture f;
    f.write(c.body);
    EXPECT_EQ(f.load(), c.error) << c.what;
  }
}

TEST(TemplateLoadTest, TextLinesBorrowTheSlotAfterSixtyFields) {
  LoadFixture f;
  BodyBuilder b;
  for (int i = 0; i < 60; ++i) {
    // Three fields go on each row, so the last one, i = 59, sits at file row 19, column 1 + 2 * 5
    // = 11.
    b.field(named_field("F" + std::to_string(i), static_cast<uint8_t>(i / 3), static_cast<uint8_t>(1 + (i % 3) * 5)));
  }
  // All slots are taken by now, so this line's position goes through the scratch record; file
  // position 19, 40 becomes frame position 20, 41.
  f.write(b.text_line(19, 40, "end").end().bytes());
  ASSERT_EQ(f.load(), 0);
  EXPECT_TRUE(f.tmpl.fields.in_use[59]);
  EXPECT_EQ(f.tmpl.cells.ch(20, 41), 'e');
}

TEST(TemplateLoadTest, FileFailuresGiveTheirNumbers) {
  LoadFixture f;
  f.write(BodyBuilder().extent().end().bytes());
  struct Case {
    testing::FaultOp op;
    int error;
  };
  for (const Case& c : {Case{testing::FaultOp::open, ERROR_LOAD_OPEN}, Case{testing::FaultOp::seek, ERROR_LOAD_SEEK},
                        Case{testing::FaultOp::read, ERROR_LOAD_READ}}) {
    testing::FaultEnv env(platform::default_env());
    // The first call of the chosen kind fails and the calls before it go through, so each step of
    // the load is reached in turn.
    env.add_rule(testing::fail_nth(c.op, 1, EIO));
    Template t;
    EXPECT_EQ(load_template(env, f.settings, &t), c.error);
  }
  // Seeking past the end is not an error in itself; the load fails at the first read, which finds
  // no bytes.
  f.settings.template_offset = 4000;  // beyond the end
  EXPECT_EQ(f.load(), ERROR_LOAD_READ);
}

}  // namespace
}  // namespace orq::gdn
