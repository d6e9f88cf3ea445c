// End-to-end tests of the designer's keys on a real terminal, tmux running
// gdnlaunch: on a template with three fields the test presses F1, Space,
// Shift Tab, Ctrl Space (Ctrl @), End and F2 in the list, cuts a field with
// Ctrl D and saves with F2; ORQ.GET then holds the other two fields in their
// new order and the frame text as it was. On a new template it creates a
// field, resizes it with Ctrl ], copies it with Ctrl C and pastes it with
// Ctrl A under a new name; ORQ.GET and the next start hold both fields.
#include <gtest/gtest.h>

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
  const TmuxServer tmux = private_tmux(dir, "keys");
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

// `count` middle dots as the pane shows them (UTF-8).
std::string dots(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "\u00B7";
  return out;
}

// A field of one row and five columns (Ctrl \ stands for Ctrl [ here, as in
// the creation test), named Box, is resized from its lower right corner with
// Down, Down, End and six Lefts to 3 x 70, copied with Ctrl C and, the cursor
// three rows down and at the frame's left edge, pasted with Ctrl A. The
// paste's dialog first refuses to save the copied name, then takes Lid; F2
// saves. Ctrl ] goes out as its byte (0x1D): tmux versions differ in what
// they make of the name C-].
TEST(DesignerKeysTmuxTest, ResizedFieldIsCopiedAndPastedUnderANewName) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string launcher = orq::testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  orq::testing::ScratchDir dir;
  dir.make_dir("work");
  const TmuxServer tmux = private_tmux(dir, "paste");
  const auto start = [&](const std::string& rc) {
    return tmux.start(launcher + " BOXES " + dir.file("work") + "; echo $? > " + dir.file(rc)) &&
           wait_for([&] { return tmux.shows("TEMPLATE:BOXES"); });
  };
  const std::string in_use = "This field name is already in use";
  const std::vector<TmuxStep> steps = {
      {{"C-\\", "Right", "Right", "Right", "Right"}, "Size:  1x5"},
      {{"Enter"}, "Set Field Parameters"},
      {{"N"}, "Enter Field Name"},
      {{"-l", "Box"}, "Box"},
      {{"Enter"}, "field Name               Box"},
      {{"S"}, "Set Field Parameters", true},
      {{"-H", "1d"}, "*Resizing Field*"},
      {{"Down", "Down", "End", "Left", "Left", "Left", "Left", "Left", "Left"}, "Size:  3x70"},
      {{"Enter"}, "Set Field Parameters"},
      {{"S"}, "Set Field Parameters", true},
      {{"C-c", "Down", "Down", "Down", "Home", "C-a"}, "field Name               Box"},
      {{"S"}, in_use},
      {{"Space"}, in_use, true},
      {{"N"}, "Enter Field Name"},
      {{"-l", "Lid"}, "Lid"},
      {{"Enter"}, "field Name               Lid"},
      {{"S"}, "Set Field Parameters", true},
  };
  ASSERT_TRUE(start("rc1")) << tmux.pane();
  const std::string failed_step = run_steps(tmux, steps);
  if (failed_step.empty()) tmux.keys({"F2"});
  const bool saved = failed_step.empty() && wait_for([&] { return dir.exists("rc1"); });
  std::string screen = tmux.pane();
  tmux.stop();
  ASSERT_EQ(failed_step, "") << screen;
  ASSERT_TRUE(saved) << screen;
  EXPECT_EQ(dir.read_text("rc1"), "0\n");
  // A field made in the designer is not required; the pasted one keeps the
  // copied parameters but its name.
  FileField box = field_at("Box", 0, 1, 2, 70);
  box.required = 0;
  FileField lid = box;
  lid.name = "Lid";
  lid.top = 5;
  lid.bottom = 7;
  const std::vector<uint8_t> body = BodyBuilder().extent(0, 1, 7, 70).field(box).field(lid).end().bytes();
  const std::vector<uint8_t> file = orq::testing::ObjectFileBuilder().add("BOXES", body).bytes();
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), file);

  // The next start draws both fields: corners at the upper left and lower
  // right, middle dots between, the two rows between them blank. Pane line
  // 2 is frame row 1, whose first column is pane column 2.
  const auto frame_line = [](const std::string& inside) {  // between the frame's borders
    return "\u258C " + inside + std::string(7, ' ') + "\u2590";
  };
  const std::string top = frame_line("[" + dots(69)), middle = frame_line(dots(70)),
                    bottom = frame_line(dots(69) + "]"), blank = frame_line(std::string(70, ' '));
  const std::vector<std::string> expected = {top, middle, bottom, blank, blank, top, middle, bottom};
  const auto lines_of = [](const std::string& pane) {
    std::vector<std::string> lines;
    for (int row = 2; row < 10; ++row) lines.push_back(pane_line(pane, row));
    return lines;
  };
  ASSERT_TRUE(start("rc2")) << tmux.pane();
  std::string shown;
  wait_for([&] {
    shown = tmux.pane();
    return lines_of(shown) == expected;
  });
  tmux.keys({"F3"});
  const bool ended = wait_for([&] { return dir.exists("rc2"); });
  screen = tmux.pane();
  tmux.stop();
  EXPECT_EQ(lines_of(shown), expected) << shown;
  ASSERT_TRUE(ended) << screen;
  EXPECT_EQ(dir.read_text("rc2"), "1\n");
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), file);
}

}  // namespace
}  // namespace orq::gdn
