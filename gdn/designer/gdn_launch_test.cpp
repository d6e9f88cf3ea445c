// Tests of the launcher's preparation: ORQ.GET created when missing (under
// the replace lock, never over a save's unfinished ORQ.GE$), the template
// found by name, ORQ.GDD contents the designer reads back, the refusals,
// and the launcher program under a file-size limit.
#include "gdn/designer/gdn_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/designer_settings.h"
#include "platform/replace_lock.h"
#include "testing/child_process.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

// Writes the plan's ORQ.GDD and reads it back as the designer would.
DesignerSettings read_back(const testing::ScratchDir& dir, const LaunchPlan& plan) {
  dir.write_file("ORQ.GDD", encode_designer_settings(plan.settings));
  DesignerSettings s;
  EXPECT_EQ(read_designer_settings(platform::default_env(), dir.path() + "/", &s), 0);
  return s;
}

TEST(GdnLaunchTest, CreatesTheTemplateFileWhenMissing) {
  testing::ScratchDir dir;
  LaunchPlan plan;
  ASSERT_EQ(prepare_launch(platform::default_env(), "FORM", dir.path(), &plan), "");
  // A builder without objects yields just the file header, which is what a newly created ORQ.GET
  // must hold.
  EXPECT_EQ(dir.read_file("ORQ.GET"), testing::ObjectFileBuilder().bytes());
  // The directory was passed without a separator, so the slash shows that the prefix was
  // completed.
  EXPECT_EQ(plan.directory, dir.path() + "/");
  const DesignerSettings s = read_back(dir, plan);
  EXPECT_TRUE(s.is_new());
  EXPECT_EQ(s.name, "FORM");
  EXPECT_EQ(s.get_directory, dir.path() + "/");
  // The colours survive the way through the file unchanged.
  EXPECT_EQ(s.colours, TERMINAL_COLOURS);
}

TEST(GdnLaunchTest, FindsAnExistingTemplateByItsExactName) {
  testing::ScratchDir dir;
  testing::ObjectFileBuilder b;
  // The lower-case name comes first, so a lookup that ignored case would stop at the wrong object.
  b.add("form", "lower case");
  // Taken before FORM is added, this is the offset at which FORM will start.
  const size_t at = b.next_offset();
  b.add("FORM", BodyBuilder().extent().end().bytes());
  b.write_to(dir.file("ORQ.GET"));
  LaunchPlan plan;
  // Here the directory already ends with a slash, and a second one must not be added.
  ASSERT_EQ(prepare_launch(platform::default_env(), "FORM", dir.path() + "/", &plan), "");
  const DesignerSettings s = read_back(dir, plan);
  EXPECT_FALSE(s.is_new());
  EXPECT_EQ(s.template_offset, at);
  EXPECT_EQ(dir.read_file("ORQ.GET"), b.bytes());  // not touched
}

TEST(GdnLaunchTest, RefusesWhatTheDesignerCouldNotUse) {
  testing::ScratchDir dir;
  struct Case {
    const char* what;
    std::string name;
    std::string directory;
  };
  const Case cases[] = {
      {"empty name", "", dir.path()},
      {"29 characters", std::string(29, 'N'), dir.path()},
      {"long directory", "FORM", "/" + std::string(69, 'd')},
  };
  for (const Case& c : cases) {
    LaunchPlan plan;
    EXPECT_NE(prepare_launch(platform::default_env(), c.name, c.directory, &plan), "") << c.what;
  }
  EXPECT_FALSE(dir.exists("ORQ.GET"));
  dir.write_file("ORQ.GET", "NOT AN OBJECT FILE");
  LaunchPlan plan;
  EXPECT_NE(prepare_launch(platform::default_env(), "FORM", dir.path(), &plan), "");
  EXPECT_EQ(dir.read_text("ORQ.GET"), "NOT AN OBJECT FILE");
  EXPECT_EQ(with_trailing_separator(""), "");
  EXPECT_EQ(with_trailing_separator("a\\"), "a\\");
}

// A save holds the replace lock from before it deletes ORQ.GET until
// ORQ.GE$ has taken its place. A launcher that finds ORQ.GET missing waits
// for the lock before it creates one, so it never puts an empty ORQ.GET in
// the name the save is about to give ORQ.GE$.
TEST(GdnLaunchTest, AMissingOrqGetIsCreatedOnlyUnderTheReplaceLock) {
  testing::ScratchDir dir;
  std::unique_ptr<platform::File> save_lock;
  ASSERT_TRUE(platform::lock_for_replace(platform::default_env(), dir.file("ORQ.GET"), 0, nullptr, &save_lock).ok());
  testing::ObjectFileBuilder saved;
  saved.add("OTHER", "kept");
  const size_t at = saved.next_offset();
  saved.add("FORM", BodyBuilder().extent().end().bytes());
  int waits = 0;
  // The save finishes while the launcher waits.
  const auto save_finishes = [&] {
    ++waits;
    saved.write_to(dir.file("ORQ.GET"));
    save_lock.reset();
  };
  LaunchPlan plan;
  ASSERT_EQ(prepare_launch(platform::default_env(), "FORM", dir.path(), &plan, save_finishes), "");
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(dir.read_file("ORQ.GET"), saved.bytes());
  const DesignerSettings s = read_back(dir, plan);
  EXPECT_FALSE(s.is_new());
  EXPECT_EQ(s.template_offset, at);
}

// Names the launcher cannot use as ORQ.GET: each is refused with a reason,
// nothing is created or written (through a link neither), nothing hangs.
// Where the name matches several case variants, the reason names them.
TEST(GdnLaunchTest, RefusesOddNamesAtOrqGetSayingWhy) {
  struct Case {
    const char* what;
    std::function<void(const testing::ScratchDir&)> arrange;
    std::string directory;  // under the scratch directory
    std::vector<std::string> named;  // paths the reason must name
  };
  const Case cases[] = {
      {"two case variants of ORQ.GET",
       [](const testing::ScratchDir& d) {
         d.write_file("orq.get", testing::ObjectFileBuilder().bytes());
         d.write_file("Orq.Get", testing::ObjectFileBuilder().bytes());
       },
       "", {"/Orq.Get", "/orq.get"}},
      {"two case variants of the directory",
       [](const testing::ScratchDir& d) {
         d.make_dir("Work");
         d.make_dir("WORK");
       },
       "work", {"/WORK", "/Work"}},
      // A save that deleted ORQ.GET and did not get ORQ.GE$ into its place:
      // ORQ.GE$ holds the templates, and the next save would empty it.
      {"ORQ.GET missing, ORQ.GE$ left by a save",
       [](const testing::ScratchDir& d) {
         d.write_file("ORQ.GE$", testing::ObjectFileBuilder().add("FORM", "saved body").bytes());
       },
       "", {"/ORQ.GE$"}},
      {"ORQ.GET is a FIFO", [](const testing::ScratchDir& d) { ::mkfifo(d.file("ORQ.GET").c_str(), 0600); }, "", {}},
      {"ORQ.GET is a dangling link",
       [](const testing::ScratchDir& d) { ::symlink(d.file("gone").c_str(), d.file("ORQ.GET").c_str()); }, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir;
    c.arrange(dir);
    const std::vector<std::string> before = dir.list();
    LaunchPlan plan;
    const std::string why = prepare_launch(platform::default_env(), "FORM", dir.file(c.directory), &plan);
    EXPECT_NE(why, "");
    for (const std::string& name : c.named) EXPECT_NE(why.find(dir.path() + name), std::string::npos) << why;
    // Files of the name exist: the reason is the choice among them, not a
    // failed creation.
    if (!c.named.empty()) {
      EXPECT_EQ(why.find("create"), std::string::npos) << why;
    }
    EXPECT_EQ(dir.list(), before);
    EXPECT_FALSE(dir.exists("gone"));
  }
}

// Under a file-size limit the header of a new ORQ.GET cannot be written: the
// launcher says so and leaves no empty ORQ.GET behind, instead of being
// ended by SIGXFSZ halfway.
TEST(GdnLaunchProgram, AFileSizeLimitIsReportedAndLeavesNoOrqGet) {
  testing::ScratchDir dir;
  testing::RunOptions opts;
  opts.file_size_limit = 0;
  const testing::ChildResult r = testing::run_program("gdnlaunch", {"FORM", dir.path()}, opts);
  ASSERT_TRUE(r.started) << r.err;
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, "gdnlaunch: cannot write " + dir.path() + "/ORQ.GET\n");
  EXPECT_TRUE(dir.list().empty());
}

}  // namespace
}  // namespace orq::gdn
