// Which files of an update are one file under two names: the target's
// files may be links (a textbase assembled from links), and files that are
// one file must see each other's writes at once, so the update does not
// hold their writes back.
#include "basemend/textbase_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basemend/update_run_fixture.h"

namespace orq::basemend {
namespace {

using test_support::NEW;
using test_support::OLD;
using test_support::text;
using test_support::UpdateDir;

struct Opened {
  UpdateDir u;
  TargetTextbase target;
  std::unique_ptr<platform::File> supplemental;

  // The fixture textbase with links put in place of files: name -> what it
  // names, both beside the textbase; a link to a name that does not exist
  // yet leads to a copy of the file it replaces.
  explicit Opened(const std::vector<std::pair<std::string, std::string>>& links) {
    orq::testing::TextbaseBuilder target_builder("PROJECTS");
    target_builder.add_text(text(0x101, 6, OLD, "one"));
    u.target(target_builder);
    orq::testing::TextbaseBuilder supplemental_builder("PROJECTS");
    supplemental_builder.add_text(text(0x101, 1, NEW, "one, newer"));
    u.supplemental(supplemental_builder);
    for (const auto& [name, to] : links) {
      const std::string at = u.dir.file("tb/" + name);
      const std::string copy = u.dir.file("tb/" + to);
      if (!std::filesystem::exists(copy)) std::filesystem::copy_file(at, copy);
      std::filesystem::remove(at);
      std::filesystem::create_symlink(to, at);
    }
    EXPECT_FALSE(open_textbase_files(u.env, typed_name(u.argument()), target));
    EXPECT_FALSE(open_supplemental(u.env, u.dir.file("prog/basemend"), target.reference,
                                   &supplemental));
  }
  ~Opened() { close_target_textbase(target); }
};

TEST(TextbaseFiles, FilesUnderTwoNamesAreFound) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;
    bool different;
  };
  const Case cases[] = {
      {"seven files", {}, true},
      {"each file a link of its own", {{"PROJECTS.TIX", "tix"}, {"PROJECTS.FKY", "fky"}}, true},
      {"both free-space files one file", {{"PROJECTS.FKY", "PROJECTS.FTX"}}, false},
      {"the supplemental textbase is the text file",
       {{"../prog/BASEMEND.ORQ", "../tb/PROJECTS.ORQ"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o(c.links);
    ASSERT_TRUE(o.supplemental);
    EXPECT_EQ(all_different_files(o.target, *o.supplemental, {}), c.different);
  }
}

TEST(TextbaseFiles, ARewrittenTempsavedTextThatIsATextbaseFileIsFound) {
  Opened o({});
  ASSERT_TRUE(o.supplemental);
  platform::FileId tix;
  ASSERT_TRUE(o.target.file(TEXT_INDEX_FILE).identity(&tix).ok());
  EXPECT_TRUE(all_different_files(o.target, *o.supplemental, {platform::FileId{tix.device, 1}}));
  EXPECT_FALSE(all_different_files(o.target, *o.supplemental, {tix}));
}

}  // namespace
}  // namespace orq::basemend
