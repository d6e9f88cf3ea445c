// End-to-end tests of the real program on a terminal: tmux runs gdnlaunch in
// an 80 x 25 pane, the test types text and F2, and checks ORQ.GET (and,
// under a file-size limit, the full-disk ending and the terminal after it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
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
