// Tests of the ORQ.GDD reader: every piece in its place, a file that ends
// early at any point, a missing file, and the settings name limit.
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
  GddContents gdd;
  gdd.new_flag = 7;  // any value but 1: the template is in ORQ.GET
  gdd.directory = "/data/templates/";
  gdd.offset = 0x01020304;
  gdd.name = "LETTER";
  dir.write_file("ORQ.GDD", settings_bytes(gdd));
  DesignerSettings s;
  ASSERT_EQ(read_from(dir, &s), 0);
  EXPECT_FALSE(s.is_new());
  EXPECT_EQ(s.new_template_flag, 7);
  EXPECT_EQ(s.colours, gdd.colours);
  EXPECT_EQ(s.get_directory, "/data/templates/");
  EXPECT_EQ(s.template_offset, 0x01020304u);
  EXPECT_EQ(s.name, "LETTER");
}

TEST(DesignerSettingsTest, AFileThatEndsEarlyIsRefusedAtEveryPiece) {
  testing::ScratchDir dir;
  const std::vector<uint8_t> full = settings_bytes(GddContents{});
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
    GddContents gdd;
    gdd.name = std::string(c.length, 'N');
    dir.write_file("ORQ.GDD", settings_bytes(gdd));
    DesignerSettings s;
    EXPECT_EQ(read_from(dir, &s), c.result) << c.length;
    if (c.result == 0) {
      EXPECT_EQ(s.name, gdd.name);
    }
  }
  // Only a new template is stored under the settings name; for one that is
  // already in ORQ.GET the name is only shown, so any length is accepted.
  for (size_t length : {29u, 40u}) {
    GddContents existing;
    existing.new_flag = 0;
    existing.name = std::string(length, 'E');
    dir.write_file("ORQ.GDD", settings_bytes(existing));
    DesignerSettings s;
    EXPECT_EQ(read_from(dir, &s), 0) << length;
    EXPECT_EQ(s.name, existing.name);
  }
  // The name ends at its first zero byte, whatever the length word says.
  GddContents gdd;
  gdd.name = std::string("SHORT") + '\0' + std::string(34, 'x');
  dir.write_file("ORQ.GDD", settings_bytes(gdd));
  DesignerSettings s;
  EXPECT_EQ(read_from(dir, &s), 0);
  EXPECT_EQ(s.name, "SHORT");
}

TEST(DesignerSettingsTest, DirectoryWithoutZeroByteKeepsAllSeventyCharacters) {
  testing::ScratchDir dir;
  std::vector<uint8_t> bytes = settings_bytes(GddContents{});
  for (size_t i = 30; i < 100; ++i) bytes[i] = 'd';
  dir.write_file("ORQ.GDD", bytes);
  DesignerSettings s;
  ASSERT_EQ(read_from(dir, &s), 0);
  EXPECT_EQ(s.get_directory, std::string(70, 'd'));
}

}  // namespace
}  // namespace orq::gdn
