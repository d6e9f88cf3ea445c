// End-to-end test of the help, sequencing and cut keys on a real terminal:
// tmux runs gdnlaunch on a template with three fields, the test presses F1,
// Space, Shift Tab, Ctrl Space (Ctrl @), End and F2 in the list, cuts a
// field with Ctrl D and saves with F2; ORQ.GET then holds the other two
// fields in their new order and the frame text as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/tmux_fixture.h"
#include "testing/child_process.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

FileField field_at(const std::string& name, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  FileField f = named_field(name, top, left);
  f.bottom = bottom;
  f.right = right;
  return f;
}

// Line `row` of a captured pane.
std::string pane_line(const std::string& pane, int row) {
  size_t at = 0;
  for (int i = 0; i < row && at != std::string::npos; ++i) {
    at = pane.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  return pane.substr(at, pane.find('\n', at) - at);
}

TEST(DesignerKeysTmuxTest, HelpSequencingAndCutOnARealTerminal) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string launcher = orq::testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  const FileField first = field_at("First", 0, 1, 0, 11);  // under the cursor at the start
  const FileField second = field_at("Second", 4, 10, 5, 20);
  const FileField third = field_at("Third", 8, 10, 8, 12);
  orq::testing::ScratchDir dir;
  dir.make_dir("work");
  orq::testing::ObjectFileBuilder()
      .add("LETTER", BodyBuilder()
                         .extent(0, 1, 10, 20)
                         .field(first)
                         .field(second)
                         .field(third)
                         .text_line(2, 1, "Name:")
                         .text_line(10, 1, "End")
                         .end()
                         .bytes())
      .write_to(dir.file("work/ORQ.GET"));
  dir.write_file("tmux.conf", "set -g status off\nset -g default-terminal tmux-256color\n");
  const TmuxServer tmux{"orqgdn-keys-" + std::to_string(::getpid()), dir.file("tmux.conf")};
  ASSERT_TRUE(tmux.start(launcher + " LETTER " + dir.file("work") + "; echo $? > " + dir.file("rc")));

  bool help = false, help_gone = false, list = false, list_gone = false, cut = false;
  const bool started = wait_for([&] { return tmux.shows("TEMPLATE:LETTER"); });
  if (started) {
    tmux.keys({"F1"});
    help = wait_for([&] { return tmux.shows("DEFINING A TEMPLATE"); });
    tmux.keys({"Space"});
    help_gone = wait_for([&] { return !tmux.shows("DEFINING A TEMPLATE"); });
    tmux.keys({"BTab"});
    list = wait_for([&] { return tmux.shows("Field Sequencing"); });
    tmux.keys({"C-Space", "End", "F2"});  // the first field becomes the last
    list_gone = wait_for([&] { return !tmux.shows("Field Sequencing"); });
    tmux.keys({"C-d"});  // the cursor is still on First: cut it
    cut = wait_for([&] { return pane_line(tmux.pane(), 2).find("\xC2\xB7") == std::string::npos; });
    tmux.keys({"F2"});
  }
  const bool ended = started && wait_for([&] { return dir.exists("rc"); });
  const std::string screen = tmux.pane();
  tmux.stop();
  ASSERT_TRUE(started) << screen;
  EXPECT_TRUE(help) << screen;
  EXPECT_TRUE(help_gone) << screen;
  EXPECT_TRUE(list) << screen;
  EXPECT_TRUE(list_gone) << screen;
  EXPECT_TRUE(cut) << screen;
  ASSERT_TRUE(ended) << screen;
  EXPECT_EQ(dir.read_text("rc"), "0\n");
  const std::vector<uint8_t> body = BodyBuilder()
                                        .extent(2, 1, 10, 20)
                                        .field(second)
                                        .field(third)
                                        .text_line(2, 1, "Name:")
                                        .text_line(10, 1, "End")
                                        .end()
                                        .bytes();
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), orq::testing::ObjectFileBuilder().add("LETTER", body).bytes());
}

}  // namespace
}  // namespace orq::gdn
