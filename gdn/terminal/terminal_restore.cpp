// Signal handlers that restore the terminal and then let the signal act.
#include "gdn/terminal/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace orq::gdn {
namespace {

constexpr size_t RESTORE_MAX = 256;
constexpr size_t SIGNAL_COUNT = sizeof(RESTORE_SIGNALS) / sizeof(RESTORE_SIGNALS[0]);

// Everything the handler touches is prepared beforehand in static storage.
char restore_bytes[RESTORE_MAX];
size_t restore_length = 0;
int restore_fd = -1;
termios restore_modes;
struct sigaction previous[SIGNAL_COUNT];
volatile sig_atomic_t installed = 0;

void on_signal(int sig) {
  if (restore_fd >= 0) {
    size_t done = 0;
    while (done < restore_length) {
      const ssize_t n = write(restore_fd, restore_bytes + done, restore_length - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    tcsetattr(restore_fd, TCSANOW, &restore_modes);
  }
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered with the default action once the handler returns
}

}  // namespace

void install_restore_handlers(int fd, const std::string& restore, const termios& modes) {
  restore_length = restore.size() < RESTORE_MAX ? restore.size() : RESTORE_MAX;
  std::memcpy(restore_bytes, restore.data(), restore_length);
  restore_modes = modes;
  restore_fd = fd;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < SIGNAL_COUNT; ++i) sigaction(RESTORE_SIGNALS[i], &sa, &previous[i]);
  installed = 1;
}

void remove_restore_handlers() {
  if (!installed) return;
  for (size_t i = 0; i < SIGNAL_COUNT; ++i) sigaction(RESTORE_SIGNALS[i], &previous[i], nullptr);
  installed = 0;
  restore_fd = -1;
}

}  // namespace orq::gdn
