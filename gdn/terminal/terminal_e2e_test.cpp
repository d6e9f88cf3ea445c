// End-to-end tests of the terminal back end: the demo program runs inside a
// private tmux server under a shell that afterwards shows the demo's exit
// status and the terminal modes; the tests type keys as raw terminal bytes,
// send signals, and read the screen back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/child_process.h"

namespace orq::gdn {
namespace {

std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// After the demo: its exit status, then whether the terminal is back in
// canonical mode with echo. No core files from the crash signal.
constexpr const char* WRAPPER =
    "ulimit -c 0; \"$0\"; echo \"demo exit status $?\"; printf 'modes: '; "
    "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo [end]; "
    "exec sleep 60";

class Tmux {
 public:
  explicit Tmux(std::string program, const std::string& name)
      : program_(std::move(program)), socket_("orq-gdn-e2e-" + name + "-" + std::to_string(getpid())) {}
  ~Tmux() { run({"kill-server"}); }

  orq::testing::ChildResult run(std::vector<std::string> args) {
    std::vector<std::string> all = {"-L", socket_, "-f", "/dev/null"};
    all.insert(all.end(), args.begin(), args.end());
    orq::testing::RunOptions options;
    options.env_set["TERM"] = "xterm";
    options.timeout = std::chrono::milliseconds(10000);
    return orq::testing::run_program(program_, all, options);
  }
  // Starts the demo under the wrapper shell in a window of the size given
  // (with the terminal type given, else tmux's own).
  bool start(const std::string& demo, int width, int height, const std::string& term = "") {
    std::vector<std::string> args = {"new-session", "-d", "-x", std::to_string(width), "-y", std::to_string(height),
                                     "-s", "demo", "env", "LANG=C.UTF-8"};
    if (!term.empty()) args.push_back("TERM=" + term);
    args.insert(args.end(), {"sh", "-c", WRAPPER, demo});
    return run(args).exit_status == 0;
  }
  std::string capture() { return run({"capture-pane", "-p", "-t", "demo"}).out; }
  // The screen with its colours as SGR sequences.
  std::string capture_colours() { return run({"capture-pane", "-e", "-p", "-t", "demo"}).out; }
  std::string format(const std::string& f) { return run({"display-message", "-p", "-t", "demo", f}).out; }

  // Polls the screen until it holds `text`; *screen is the last capture.
  bool wait_for(const std::string& text, std::string* screen) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      *screen = capture();
      if (screen->find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  void send_bytes(const std::vector<std::string>& hex) {
    std::vector<std::string> args = {"send-keys", "-t", "demo", "-H"};
    args.insert(args.end(), hex.begin(), hex.end());
    run(args);
  }

 private:
  std::string program_;
  std::string socket_;
};

// The tmux binary and the demo, or a reason to skip / fail.
struct Tools {
  std::string tmux;
  std::string demo;
};

Tools find_tools() {
  Tools t;
  t.tmux = find_in_path("tmux");
  t.demo = orq::testing::bin_path("gdn_screen_demo");
  return t;
}

const std::vector<std::string> F10 = {"1b", "5b", "32", "31", "7e"};

TEST(TerminalBackendEndToEnd, ScreenAndKeysThroughTmux) {
  const Tools tools = find_tools();
  if (tools.tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(access(tools.demo.c_str(), X_OK), 0) << "demo not built: " << tools.demo;

  Tmux tmux(tools.tmux, "keys");
  ASSERT_TRUE(tmux.start(tools.demo, 60, 20));
  std::string screen;

  // Too small: one line, and the program waits until the terminal grows.
  ASSERT_TRUE(tmux.wait_for("Needs an 80x25 terminal (this is 60x20)", &screen)) << screen;
  tmux.run({"resize-window", "-t", "demo", "-x", "80", "-y", "25"});
  ASSERT_TRUE(tmux.wait_for("Screen toolkit demo \u00B7 F10 menu", &screen)) << screen;
  EXPECT_NE(screen.find("Last key: 0000   Keys: 0"), std::string::npos) << screen;

  const struct {
    std::vector<std::string> bytes;
    const char* shown;
  } keys[] = {
      {{"1b", "5b", "32", "37", "3b", "35", "3b", "39", "31", "7e"}, "Last key: 1A1B   Keys: 1"},  // modifyOtherKeys
      {{"1b", "5b", "39", "31", "3b", "35", "75"}, "Last key: 1A1B   Keys: 2"},  // CSI u
      {{"1c"}, "Last key: 1A1B   Keys: 3"},                                      // the fallback Ctrl-backslash
      {{"1b", "5b", "41"}, "Last key: 4800   Keys: 4"},                          // Up
      {{"1b", "5b", "31", "3b", "35", "48"}, "Last key: 7700   Keys: 5"},          // Ctrl-Home
      {{"03"}, "Last key: 2E03   Keys: 6"},                                      // Ctrl-C is a key, no signal
      {{"c3", "a9"}, "Last key: 0082   Keys: 7"},                                // UTF-8 e acute is code page 130
      {{"7f"}, "Last key: 0E08   Keys: 8"},
      {{"1b"}, "Last key: 011B   Keys: 9"},                                      // a lone Esc
      {{"00"}, "Last key: 0300   Keys: 10"},                                     // Ctrl-@
      {{"1d"}, "Last key: 1B1D   Keys: 11"},
      {{"1b", "5b", "5a"}, "Last key: 0F00   Keys: 12"},                         // Shift-Tab
      {{"0d"}, "Last key: 1C0D   Keys: 13"},
      {{"1b", "4f", "50"}, "Last key: 3B00   Keys: 14"},                         // F1
  };
  for (const auto& k : keys) {
    tmux.send_bytes(k.bytes);
    EXPECT_TRUE(tmux.wait_for(k.shown, &screen)) << k.shown << "\n" << screen;
  }

  tmux.send_bytes(F10);
  ASSERT_TRUE(tmux.wait_for("\u2551 Show message   \u2551", &screen)) << screen;
  EXPECT_NE(screen.find("\u2554Demo\u2550"), std::string::npos) << screen;
  tmux.send_bytes({"65"});  // e: the internal error box
  ASSERT_TRUE(tmux.wait_for("Error #3500", &screen)) << screen;
  EXPECT_NE(screen.find("\u258CPress spacebar to continue\u2590"), std::string::npos) << screen;
  tmux.send_bytes({"20"});
  ASSERT_TRUE(tmux.wait_for("[end]", &screen)) << screen;
  EXPECT_NE(screen.find("demo exit status 172"), std::string::npos) << screen;
  EXPECT_NE(screen.find("modes: icanon echo [end]"), std::string::npos) << screen;
  EXPECT_EQ(tmux.format("#{alternate_on}"), "0\n");
}

// The number after `label` on the screen (-1 when it is not there).
int number_after(const std::string& screen, const std::string& label) {
  const size_t at = screen.find(label);
  if (at == std::string::npos) return -1;
  return std::atoi(screen.c_str() + at + label.size());
}

TEST(TerminalBackendEndToEnd, KeysThatArriveTogetherAreDrawnOnce) {
  const Tools tools = find_tools();
  if (tools.tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(access(tools.demo.c_str(), X_OK), 0) << "demo not built: " << tools.demo;
  Tmux tmux(tools.tmux, "burst");
  ASSERT_TRUE(tmux.start(tools.demo, 80, 25));
  std::string screen;
  ASSERT_TRUE(tmux.wait_for("Keys: 0 ", &screen)) << screen;
  tmux.send_bytes({"61"});
  ASSERT_TRUE(tmux.wait_for("Keys: 1 ", &screen)) << screen;
  const int before = number_after(screen, "Draws: ");
  ASSERT_GE(before, 1) << screen;
  // Thirty keys in one write to the terminal: each is read and shown on
  // the screen in memory, and the terminal is drawn once they are all read.
  tmux.send_bytes(std::vector<std::string>(30, "62"));
  ASSERT_TRUE(tmux.wait_for("Keys: 31 ", &screen)) << screen;
  // The draws counted when the last key was read: none during the burst.
  EXPECT_EQ(number_after(screen, "Draws: "), before + 1) << screen;
  tmux.send_bytes(F10);
  ASSERT_TRUE(tmux.wait_for("\u2551 Show message   \u2551", &screen)) << screen;
  tmux.send_bytes({"71"});  // q: quit
  ASSERT_TRUE(tmux.wait_for("[end]", &screen)) << screen;
  EXPECT_NE(screen.find("demo exit status 0"), std::string::npos) << screen;
}

// The SGR foreground and background codes (30-37, 40-47; "" for the
// default) in force where `text` begins in the captured screen.
std::pair<std::string, std::string> colours_at(const std::string& screen, const std::string& text) {
  std::string fg, bg;
  const size_t end = screen.find(text);
  if (end == std::string::npos) return {"missing", "missing"};
  for (size_t at = screen.find("\033[", 0); at < end; at = screen.find("\033[", at + 1)) {
    const size_t m = screen.find('m', at);
    if (m == std::string::npos || m > end) break;
    std::stringstream params(screen.substr(at + 2, m - at - 2));
    std::string p;
    while (std::getline(params, p, ';')) {
      if (p.empty() || p == "0") {
        fg.clear();
        bg.clear();
      }
      if (p.size() == 2 && p[0] == '3' && p[1] <= '7') fg = p;
      if (p.size() == 2 && p[0] == '4' && p[1] <= '7') bg = p;
      if (p == "39") fg.clear();
      if (p == "49") bg.clear();
    }
  }
  return {fg, bg};
}

TEST(TerminalBackendEndToEnd, PcColoursOnEightAndManyColourTerminals) {
  const Tools tools = find_tools();
  if (tools.tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(access(tools.demo.c_str(), X_OK), 0) << "demo not built: " << tools.demo;

  // xterm has 8 colours and 64 colour pairs, one pair short of the 64
  // combinations once pair 0 is counted out.
  for (const char* term : {"xterm", "xterm-256color"}) {
    Tmux tmux(tools.tmux, std::string("colours-") + term);
    ASSERT_TRUE(tmux.start(tools.demo, 80, 25, term)) << term;
    std::string screen;
    ASSERT_TRUE(tmux.wait_for("Grey grey", &screen)) << term << "\n" << screen;
    screen = tmux.capture_colours();
    const struct {
      const char* text;
      const char* fg;
      const char* bg;
    } cells[] = {
        {" Screen toolkit demo", "30", "46"},  // label_text 0x30: black on cyan
        {"  Process", "37", "44"},              // frame_text 0x17: grey on blue
        {"Grey", "37", "40"},                   // 0x07: grey on black
        {"grey", "37", "47"},                   // 0x77: grey on grey
    };
    for (const auto& c : cells) {
      EXPECT_EQ(colours_at(screen, c.text), std::make_pair(std::string(c.fg), std::string(c.bg)))
          << term << " " << c.text << "\n" << screen;
    }
    tmux.send_bytes(F10);
    ASSERT_TRUE(tmux.wait_for("Quit demo", &screen)) << screen;
    tmux.send_bytes({"71"});
    ASSERT_TRUE(tmux.wait_for("demo exit status 0", &screen)) << term << "\n" << screen;
  }
}

int shown_pid(const std::string& screen) {
  const size_t at = screen.find("Process ");
  return at == std::string::npos ? 0 : std::atoi(screen.c_str() + at + 8);
}

TEST(TerminalBackendEndToEnd, TerminalIsRestoredOnEveryWayOut) {
  const Tools tools = find_tools();
  if (tools.tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(access(tools.demo.c_str(), X_OK), 0) << "demo not built: " << tools.demo;

  const struct {
    const char* name;
    int signal;  // 0: quit from the menu, or from the size message when too small
    bool too_small;
    int status;
  } cases[] = {
      {"quit", 0, false, 0},
      {"small", 0, true, 1},
      {"term", SIGTERM, false, 128 + SIGTERM},
      {"hup", SIGHUP, false, 128 + SIGHUP},
      {"segv", SIGSEGV, false, 128 + SIGSEGV},
  };
  for (const auto& c : cases) {
    Tmux tmux(tools.tmux, c.name);
    ASSERT_TRUE(tmux.start(tools.demo, c.too_small ? 79 : 80, 25)) << c.name;
    std::string screen;
    ASSERT_TRUE(tmux.wait_for(c.too_small ? "Needs an 80x25" : "Screen toolkit demo", &screen))
        << c.name << "\n" << screen;
    EXPECT_EQ(tmux.format("#{alternate_on}"), "1\n") << c.name;
    if (c.too_small) {
      tmux.send_bytes({"20", "71"});  // a key that is ignored, then q
    } else if (c.signal == 0) {
      tmux.send_bytes(F10);
      ASSERT_TRUE(tmux.wait_for("Quit demo", &screen)) << screen;
      tmux.send_bytes({"71"});
    } else {
      const int pid = shown_pid(screen);
      ASSERT_GT(pid, 0) << screen;
      ASSERT_EQ(kill(pid, c.signal), 0) << c.name;
    }
    const std::string expected = "demo exit status " + std::to_string(c.status);
    ASSERT_TRUE(tmux.wait_for("[end]", &screen)) << c.name << "\n" << screen;
    EXPECT_NE(screen.find(expected), std::string::npos) << c.name << "\n" << screen;
    EXPECT_NE(screen.find("modes: icanon echo [end]"), std::string::npos) << c.name << "\n" << screen;
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0\n") << c.name;
  }
}

}  // namespace
}  // namespace orq::gdn
