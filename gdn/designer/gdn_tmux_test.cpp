// End-to-end tests of the real program on a terminal: tmux runs gdnlaunch in
// an 80 x 25 pane, the test types text, creates a field through its
// parameter dialog and saves with F2, and checks ORQ.GET and the next start
// (and, under a file-size limit, the full-disk ending and the terminal
// after it).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/tmux_fixture.h"
#include "testing/child_process.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

TEST(GdnTmuxTest, TypedTextAndF2ReachTheTemplateFile) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string launcher = orq::testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  orq::testing::ScratchDir dir;
  dir.make_dir("work");
  const TmuxServer tmux = private_tmux(dir, "test");
  const std::string command = launcher + " NOTE " + dir.file("work") + "; echo $? > " + dir.file("rc");
  ASSERT_TRUE(tmux.start(command));

  const bool started = wait_for([&] { return tmux.shows("TEMPLATE:NOTE"); });
  if (started) {
    tmux.keys({"-l", "Hi"});
    wait_for([&] { return tmux.shows("Hi"); });
    tmux.keys({"F2"});
  }
  const bool ended = started && wait_for([&] { return dir.exists("rc"); });
  const std::string screen = tmux.pane();
  tmux.stop();
  ASSERT_TRUE(started) << screen;
  ASSERT_TRUE(ended) << screen;
  EXPECT_EQ(dir.read_text("rc"), "0\n");
  const std::vector<uint8_t> body = BodyBuilder().extent(0, 1, 0, 2).text_line(0, 1, "Hi").end().bytes();
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), orq::testing::ObjectFileBuilder().add("NOTE", body).bytes());
}

// A field through the launcher and the real terminal: a typed label, the
// key that stands for Ctrl [ on terminals without modifyOtherKeys (Ctrl
// backslash) and a band of 8 columns, Enter, the name typed into the name
// entry, Date chosen from the type list, Save and F2. ORQ.GET then
// holds the field with its items, and the next start shows it and its
// parameters again.
TEST(GdnTmuxTest, FieldCreatedNamedAndTypedIsSavedAndShownAgain) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string launcher = orq::testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  orq::testing::ScratchDir dir;
  dir.make_dir("work");
  const TmuxServer tmux = private_tmux(dir, "field");
  const auto start = [&](const std::string& rc) {
    const std::string command = launcher + " FORM " + dir.file("work") + "; echo $? > " + dir.file(rc);
    return tmux.start(command) && wait_for([&] { return tmux.shows("TEMPLATE:FORM"); });
  };
  const std::vector<TmuxStep> steps = {
      {{"-l", "Date:"}, "Date:"},
      {{"Right", "C-\\", "Right", "Right", "Right", "Right", "Right", "Right", "Right"}, "Size:  1x8"},
      {{"Enter"}, "Set Field Parameters"},
      {{"N"}, "Enter Field Name"},
      {{"-l", "Due"}, "Due"},
      {{"Enter"}, "field Name               Due"},
      {{"T"}, "Set field type"},
      {{"D"}, "field Type               Date"},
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
  const FileField due{"Due", 23, 1, 0, 41, 61, "0..9/", 0, 7, 0, 14};
  const std::vector<uint8_t> body = BodyBuilder().extent(0, 1, 0, 14).field(due).text_line(0, 1, "Date:").end().bytes();
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), orq::testing::ObjectFileBuilder().add("FORM", body).bytes());

  // The next start: the label and the field (corners and middle dots), and
  // Enter on the field shows its parameters. Esc and F3 leave it unchanged.
  ASSERT_TRUE(start("rc2")) << tmux.pane();
  const std::string shown_first = tmux.pane();
  const bool dialog = send_and_wait(tmux, {"Right", "Right", "Right", "Right", "Right", "Right", "Enter"},
                                    "field Type               Date");
  const std::string dialog_screen = tmux.pane();
  tmux.keys({"Escape"});
  wait_for([&] { return !tmux.shows("Set Field Parameters"); });
  tmux.keys({"F3"});
  const bool ended = wait_for([&] { return dir.exists("rc2"); });
  screen = tmux.pane();
  tmux.stop();
  EXPECT_NE(shown_first.find("Date: [\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7]"), std::string::npos) << shown_first;
  EXPECT_TRUE(dialog) << dialog_screen;
  EXPECT_NE(dialog_screen.find("field Name               Due"), std::string::npos) << dialog_screen;
  EXPECT_NE(dialog_screen.find("Valid character list     0..9/"), std::string::npos) << dialog_screen;
  ASSERT_TRUE(ended) << screen;
  EXPECT_EQ(dir.read_text("rc2"), "1\n");
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), orq::testing::ObjectFileBuilder().add("FORM", body).bytes());
}

// Whether `stty -a` output shows the flag switched on ("icanon", not
// "-icanon").
bool tty_flag_on(const std::string& stty, const std::string& flag) {
  std::istringstream words(stty);
  std::string word;
  while (words >> word) {
    if (!word.empty() && word.back() == ';') word.pop_back();
    if (word == flag) return true;
  }
  return false;
}

// The real program under a file-size limit smaller than ORQ.GET: the write
// beyond the limit is a full disk (no signal ends the program), the box is
// shown, the program ends with 3004's low 8 bits, the terminal is back in
// its normal modes and ORQ.GET is as it was.
TEST(GdnTmuxTest, FileSizeLimitEndsTheSaveThroughTheFullDiskBox) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string launcher = orq::testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  orq::testing::ScratchDir dir;
  dir.make_dir("work");
  orq::testing::ObjectFileBuilder big;
  for (int i = 0; i < 4; ++i) big.add("BIG" + std::to_string(i), std::string(20000, static_cast<char>('a' + i)));
  big.add("NOTE", BodyBuilder().extent().end().bytes());
  big.write_to(dir.file("work/ORQ.GET"));
  const TmuxServer tmux = private_tmux(dir, "fsize");
  // 16 blocks are 8 or 16 KiB, depending on the shell: enough for ORQ.GDD,
  // far too little for the new ORQ.GET.
  const std::string command = "ulimit -f 16; " + launcher + " NOTE " + dir.file("work") + "; echo $? > " +
                              dir.file("rc.tmp") + "; stty -a > " + dir.file("stty") + "; mv " + dir.file("rc.tmp") +
                              " " + dir.file("rc");
  ASSERT_TRUE(tmux.start(command));

  const bool started = wait_for([&] { return tmux.shows("TEMPLATE:NOTE"); });
  bool box = false;
  if (started) {
    tmux.keys({"-l", "x"});
    wait_for([&] { return tmux.shows("x"); });
    tmux.keys({"F2"});
    box = wait_for([&] { return tmux.shows("NOT ENOUGH SPACE ON DISK"); });
    tmux.keys({"Space"});
  }
  const bool ended = started && wait_for([&] { return dir.exists("rc"); });
  const std::string screen = tmux.pane();
  tmux.stop();
  ASSERT_TRUE(started) << screen;
  EXPECT_TRUE(box) << screen;
  ASSERT_TRUE(ended) << screen;
  EXPECT_EQ(dir.read_text("rc"), std::to_string(3004 & 0xFF) + "\n");
  const std::string stty = dir.read_text("stty").value_or("");
  EXPECT_TRUE(tty_flag_on(stty, "icanon")) << stty;
  EXPECT_TRUE(tty_flag_on(stty, "echo")) << stty;
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), big.bytes());
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"rc", "stty", "tmux.conf", "work"}));
  EXPECT_FALSE(dir.exists("work/ORQ.GE$"));
}

}  // namespace
}  // namespace orq::gdn
