// Test helpers for end-to-end tests of the real program on a terminal: a
// private tmux server (its own socket and configuration) that runs a command
// in an 80 x 25 pane, takes keys and shows what the pane holds, a poll that
// waits for a condition without a fixed sleep, and steps of keys that each
// wait for what the keys bring up.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {

struct TmuxServer {
  std::string socket;
  std::string config;
  orq::testing::ChildResult run(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"tmux", "-L", socket, "-f", config};
    all.insert(all.end(), args.begin(), args.end());
    return orq::testing::run_program("/usr/bin/env", all);
  }
  bool start(const std::string& command) const {
    return run({"new-session", "-d", "-s", "gdn", "-x", "80", "-y", "25", command}).exit_status == 0;
  }
  void keys(const std::vector<std::string>& names) const {
    std::vector<std::string> args = {"send-keys", "-t", "gdn"};
    args.insert(args.end(), names.begin(), names.end());
    run(args);
  }
  std::string pane() const { return run({"capture-pane", "-p", "-t", "gdn"}).out; }
  bool shows(const std::string& text) const { return pane().find(text) != std::string::npos; }
  void stop() const { run({"kill-server"}); }
};

inline bool tmux_available() { return orq::testing::run_program("/usr/bin/env", {"tmux", "-V"}).exit_status == 0; }

// A server named after the test and this process, configured from
// tmux.conf in `dir` (no status line, a terminal type with colours).
inline TmuxServer private_tmux(const orq::testing::ScratchDir& dir, const std::string& tag) {
  dir.write_file("tmux.conf", "set -g status off\nset -g default-terminal tmux-256color\n");
  return TmuxServer{"orqgdn-" + tag + "-" + std::to_string(::getpid()), dir.file("tmux.conf")};
}

// Polls until `done` holds or ten seconds have passed.
template <typename Done>
bool wait_for(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Line `row` of a captured pane.
inline std::string pane_line(const std::string& pane, int row) {
  size_t at = 0;
  for (int i = 0; i < row && at != std::string::npos; ++i) {
    at = pane.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  return pane.substr(at, pane.find('\n', at) - at);
}

// Sends the keys, then waits until the pane shows `text` (with `gone`: until
// it no longer does); false when it never does.
inline bool send_and_wait(const TmuxServer& tmux, const std::vector<std::string>& keys, const std::string& text,
                          bool gone = false) {
  tmux.keys(keys);
  return wait_for([&] { return tmux.shows(text) != gone; });
}

// Keys and what the pane must show (or, with `gone`, no longer show) before
// the next keys go out: a menu that opens discards keys typed ahead.
struct TmuxStep {
  std::vector<std::string> keys;
  std::string text;
  bool gone = false;
};

// Runs the steps in order up to the first whose wait times out; empty when
// all passed, else what that step waited for.
inline std::string run_steps(const TmuxServer& tmux, const std::vector<TmuxStep>& steps) {
  for (const TmuxStep& step : steps) {
    if (!send_and_wait(tmux, step.keys, step.text, step.gone)) {
      return (step.gone ? "gone: " : "shown: ") + step.text;
    }
  }
  return {};
}

}  // namespace orq::gdn
