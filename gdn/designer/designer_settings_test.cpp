// Tests of the ORQ.GDD reader and writer: every piece in its place, the
// worked example of the layout, a file that ends early at any point, a
// missing file, and the settings name limit.
#include "gdn/designer/designer_settings.h"

#include <gtest/gtest.h>

#include "gdn/designer/designer_errors.h"
#include "gdn/designer/designer_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

int read_from(const testing::ScratchDir& dir, DesignerSettings* s) {
  return read_designer_settings(platform::default_env(), dir.path() + "/", s);
}

TEST(DesignerSettingsTest, ReadsEveryPiece) {
  testing::ScratchDir dir;
  DesignerSettings gdd = test_settings();
  gdd.new_template_flag = 7;  // any value but 1: the template is in ORQ.GET
  gdd.get_directory = "/data/templates/";
  gdd.template_offset = 0x01020304;
  gdd.name = "LETTER";
  dir.write_file("ORQ.GDD", encode_designer_settings(gdd));
  DesignerSettings s;
  ASSERT_EQ(read_from(dir, &s), 0);
  EXPECT_FALSE(s.is_new());
  EXPECT_EQ(s.new_template_flag, 7);
  EXPECT_EQ(s.colours, gdd.colours);
  EXPECT_EQ(s.get_directory, "/data/templates/");
  EXPECT_EQ(s.template_offset, 0x01020304u);
  EXPECT_EQ(s.name, "LETTER");
  EXPECT_EQ(s.host_word, 0x1234);
}

TEST(DesignerSettingsTest, EncodesTheWorkedExampleOfTheLayout) {
  DesignerSettings s;
  s.new_template_flag = 1;
  s.get_directory = "tb/";
  s.name = "AB";
  std::vector<uint8_t> want = {'O', 'R', 'Q', 1, 1, 1};
  want.resize(30, 0);
  want.insert(want.end(), {'t', 'b', '/'});
  want.resize(100, 0);
  want.insert(want.end(), {0, 0, 0, 0, 0, 0, 2, 0, 'A', 'B', 0});
  EXPECT_EQ(encode_designer_settings(s), want);
  EXPECT_EQ(want.size(), 111u);

  // A directory too long for its field is cut so that it keeps its zero.
  s.get_directory = std::string(75, 'd');
  s.template_offset = 0x0A0B0C0D;
  s.host_word = 0xBEEF;
  const std::vector<uint8_t> cut = encode_designer_settings(s);
  EXPECT_EQ(cut.size(), 111u);
  EXPECT_EQ(cut[98], 'd');
  EXPECT_EQ(cut[99], 0);
  EXPECT_EQ(std::vector<uint8_t>(cut.begin() + 100, cut.begin() + 106),
            (std::vector<uint8_t>{0xEF, 0xBE, 0x0D, 0x0C, 0x0B, 0x0A}));
  testing::ScratchDir dir;
  dir.write_file("ORQ.GDD", cut);
  DesignerSettings back;
  ASSERT_EQ(read_from(dir, &back), 0);
  EXPECT_EQ(back.get_directory, std::string(69, 'd'));
  EXPECT_EQ(back.template_offset, 0x0A0B0C0Du);
  EXPECT_EQ(back.host_word, 0xBEEF);
  EXPECT_EQ(back.name, "AB");
}

TEST(DesignerSettingsTest, AFileThatEndsEarlyIsRefusedAtEveryPiece) {
  testing::ScratchDir dir;
  const std::vector<uint8_t> full = encode_designer_settings(test_settings());
  // Cut inside or at the end of each piece: header, flag, colours,
  // directory, unused word, offset, name length, name, its zero byte.
  for (size_t cut : {0u, 4u, 5u, 29u, 99u, 101u, 105u, 107u, 110u, 116u}) {
    ASSERT_LT(cut, full.size());
    dir.write_file("ORQ.GDD", std::span<const uint8_t>(full.data(), cut));
    DesignerSettings s;
    EXPECT_EQ(read_from(dir, &s), ERROR_SHORT_FILE) << cut;
  }
  dir.write_file("ORQ.GDD", full);
  DesignerSettings s;
  EXPECT_EQ(read_from(dir, &s), 0);
}

TEST(DesignerSettingsTest, MissingFileIsAnOpenError) {
  testing::ScratchDir dir;
  DesignerSettings s;
  EXPECT_EQ(read_from(dir, &s), ERROR_SETTINGS_OPEN);
}

TEST(DesignerSettingsTest, SettingsNamesLongerThanAStorableNameAreRefused) {
  testing::ScratchDir dir;
  struct Case {
    size_t length;
    int result;
  };
  for (const Case& c : {Case{1, 0}, Case{28, 0}, Case{29, ERROR_SETTINGS_NAME}, Case{40, ERROR_SETTINGS_NAME}}) {
    DesignerSettings gdd = test_settings();
    gdd.name = std::string(c.length, 'N');
    dir.write_file("ORQ.GDD", encode_designer_settings(gdd));
    DesignerSettings s;
    EXPECT_EQ(read_from(dir, &s), c.result) << c.length;
    if (c.result == 0) {
      EXPECT_EQ(s.name, gdd.name);
    }
  }
  // Only a new template is stored under the settings name; for one that is
  // already in ORQ.GET the name is only shown, so any length is accepted.
  for (size_t length : {29u, 40u}) {
    DesignerSettings existing = test_settings();
    existing.new_template_flag = 0;
    existing.name = std::string(length, 'E');
    dir.write_file("ORQ.GDD", encode_designer_settings(existing));
    DesignerSettings s;
    EXPECT_EQ(read_from(dir, &s), 0) << length;
    EXPECT_EQ(s.name, existing.name);
  }
  // The name ends at its first zero byte, whatever the length word says.
  DesignerSettings gdd = test_settings();
  gdd.name = std::string("SHORT") + '\0' + std::string(34, 'x');
  dir.write_file("ORQ.GDD", encode_designer_settings(gdd));
  DesignerSettings s;
  EXPECT_EQ(read_from(dir, &s), 0);
  EXPECT_EQ(s.name, "SHORT");
}

TEST(DesignerSettingsTest, DirectoryWithoutZeroByteKeepsAllSeventyCharacters) {
  testing::ScratchDir dir;
  std::vector<uint8_t> bytes = encode_designer_settings(test_settings());
  for (size_t i = 30; i < 100; ++i) bytes[i] = 'd';
  dir.write_file("ORQ.GDD", bytes);
  DesignerSettings s;
  ASSERT_EQ(read_from(dir, &s), 0);
  EXPECT_EQ(s.get_directory, std::string(70, 'd'));
}

}  // namespace
}  // namespace orq::gdn
