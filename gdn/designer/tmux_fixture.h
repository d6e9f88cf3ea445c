// Test helpers for end-to-end tests of the real program on a terminal: a
// private tmux server (its own socket and configuration) that runs a command
// in an 80 x 25 pane, takes keys and shows what the pane holds, and a poll
// that waits for a condition without a fixed sleep.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"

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

// Polls until `done` holds or ten seconds have passed.
template <typename Done>
bool wait_for(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace orq::gdn
