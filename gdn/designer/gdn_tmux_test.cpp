// End-to-end tests of the real program on a terminal: tmux runs gdnlaunch in
// an 80 x 25 pane, the test types text, creates a field through its
// parameter dialog and saves with F2, and checks ORQ.GET and the next start
// (and, under a file-size limit, the full-disk ending and the terminal
// after it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "testing/child_process.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

struct Tmux {
  std::string socket;
  std::string config;
  orq::testing::ChildResult run(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"tmux", "-L", socket, "-f", config};
    all.insert(all.end(), args.begin(), args.end());
    return orq::testing::run_program("/usr/bin/env", all);
  }
  std::string pane() const { return run({"capture-pane", "-p", "-t", "gdn"}).out; }
};

bool tmux_available() { return orq::testing::run_program("/usr/bin/env", {"tmux", "-V"}).exit_status == 0; }

// Polls until `done` holds or ten seconds have passed.
template <typename Done>
bool wait_for(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(GdnTmuxTest, TypedTextAndF2ReachTheTemplateFile) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const std::string launcher = orq::testing::bin_path("gdnlaunch");
  ASSERT_FALSE(launcher.empty()) << "ORQ_BIN_DIR is not set";
  orq::testing::ScratchDir dir;
  dir.make_dir("work");
  dir.write_file("tmux.conf", "set -g status off\nset -g default-terminal tmux-256color\n");
  Tmux tmux{"orqgdn-test-" + std::to_string(::getpid()), dir.file("tmux.conf")};
  const std::string command = launcher + " NOTE " + dir.file("work") + "; echo $? > " + dir.file("rc");
  ASSERT_EQ(tmux.run({"new-session", "-d", "-s", "gdn", "-x", "80", "-y", "25", command}).exit_status, 0);

  const bool started = wait_for([&] { return tmux.pane().find("TEMPLATE:NOTE") != std::string::npos; });
  if (started) {
    tmux.run({"send-keys", "-t", "gdn", "-l", "Hi"});
    wait_for([&] { return tmux.pane().find("Hi") != std::string::npos; });
    tmux.run({"send-keys", "-t", "gdn", "F2"});
  }
  const bool ended = started && wait_for([&] { return dir.exists("rc"); });
  const std::string screen = tmux.pane();
  tmux.run({"kill-server"});
  ASSERT_TRUE(started) << screen;
  ASSERT_TRUE(ended) << screen;
  EXPECT_EQ(dir.read_text("rc"), "0\n");
  const std::vector<uint8_t> body = BodyBuilder().extent(0, 1, 0, 2).text_line(0, 1, "Hi").end().bytes();
  EXPECT_EQ(dir.read_file("work/ORQ.GET"), orq::testing::ObjectFileBuilder().add("NOTE", body).bytes());
}

// Sends the keys, then waits until the pane shows `text`; false when it
// never does.
bool send_and_wait(const Tmux& tmux, const std::vector<std::string>& keys, const std::string& text) {
  std::vector<std::string> args = {"send-keys", "-t", "gdn"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux.run(args);
  return wait_for([&] { return tmux.pane().find(text) != std::string::npos; });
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
  dir.write_file("tmux.conf", "set -g status off\nset -g default-terminal tmux-256color\n");
  Tmux tmux{"orqgdn-field-" + std::to_string(::getpid()), dir.file("tmux.conf")};
  const auto start = [&](const std::string& rc) {
    const std::string command = launcher + " FORM " + dir.file("work") + "; echo $? > " + dir.file(rc);
    return tmux.run({"new-session", "-d", "-s", "gdn", "-x", "80", "-y", "25", command}).exit_status == 0 &&
           wait_for([&] { return tmux.pane().find("TEMPLATE:FORM") != std::string::npos; });
  };
  // Each step waits for what its keys bring up: a menu that opens discards
  // keys typed ahead.
  const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
      {{"-l", "Date:"}, "Date:"},
      {{"Right", "C-\\", "Right", "Right", "Right", "Right", "Right", "Right", "Right"}, "Size:  1x8"},
      {{"Enter"}, "Set Field Parameters"},
      {{"N"}, "Enter Field Name"},
      {{"-l", "Due"}, "Due"},
      {{"Enter"}, "field Name               Due"},
      {{"T"}, "Set field type"},
      {{"D"}, "field Type               Date"},
      {{"S"}, "TEMPLATE:FORM"},
  };
  ASSERT_TRUE(start("rc1")) << tmux.pane();
  std::string failed_step;
  for (const auto& [keys, shown] : steps) {
    if (!send_and_wait(tmux, keys, shown)) {
      failed_step = shown;
      break;
    }
  }
  if (failed_step.empty()) tmux.run({"send-keys", "-t", "gdn", "F2"});
  const bool saved = failed_step.empty() && wait_for([&] { return dir.exists("rc1"); });
  std::string screen = tmux.pane();
  tmux.run({"kill-server"});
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
  tmux.run({"send-keys", "-t", "gdn", "Escape"});
  wait_for([&] { return tmux.pane().find("Set Field Parameters") == std::string::npos; });
  tmux.run({"send-keys", "-t", "gdn", "F3"});
  const bool ended = wait_for([&] { return dir.exists("rc2"); });
  screen = tmux.pane();
  tmux.run({"kill-server"});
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
  dir.write_file("tmux.conf", "set -g status off\nset -g default-terminal tmux-256color\n");
  Tmux tmux{"orqgdn-fsize-" + std::to_string(::getpid()), dir.file("tmux.conf")};
  // 16 blocks are 8 or 16 KiB, depending on the shell: enough for ORQ.GDD,
  // far too little for the new ORQ.GET.
  const std::string command = "ulimit -f 16; " + launcher + " NOTE " + dir.file("work") + "; echo $? > " +
                              dir.file("rc.tmp") + "; stty -a > " + dir.file("stty") + "; mv " + dir.file("rc.tmp") +
                              " " + dir.file("rc");
  ASSERT_EQ(tmux.run({"new-session", "-d", "-s", "gdn", "-x", "80", "-y", "25", command}).exit_status, 0);

  const bool started = wait_for([&] { return tmux.pane().find("TEMPLATE:NOTE") != std::string::npos; });
  bool box = false;
  if (started) {
    tmux.run({"send-keys", "-t", "gdn", "-l", "x"});
    wait_for([&] { return tmux.pane().find("x") != std::string::npos; });
    tmux.run({"send-keys", "-t", "gdn", "F2"});
    box = wait_for([&] { return tmux.pane().find("NOT ENOUGH SPACE ON DISK") != std::string::npos; });
    tmux.run({"send-keys", "-t", "gdn", "Space"});
  }
  const bool ended = started && wait_for([&] { return dir.exists("rc"); });
  const std::string screen = tmux.pane();
  tmux.run({"kill-server"});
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
