// Child-process runner for end-to-end tests: fork and execve with pipes on
// all three standard streams (and, when asked, a file-size limit), a poll
// loop that feeds standard input while draining both outputs, and a
// deadline after which the child is killed.
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Starts a program, collects what it writes and reports how it ended. run_program builds each
// string and pointer array before fork, since exec_child must not allocate, and exec_child puts
// the pipes on descriptors 0 to 2 and calls execve. The parent polls until both outputs reach end
// of file, then reaps the child, with one deadline covering both phases. A fourth pipe carries an
// errno back when the child fails before its program runs, and it is read only after the reaping.
extern char** environ;

namespace orq::testing {
namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

bool make_pipe(Pipe* p) {
  int fds[2];
  // Close-on-exec makes a successful execve close the status pipe, which the parent then reads as
  // end of file. It also keeps the child from holding the write end of its own standard input,
  // which would hide the end of that input.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  p->read_end = fds[0];
  p->write_end = fds[1];
  return true;
}

void close_fd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

std::vector<std::string> child_environment(const RunOptions& opts) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Splits at the first "=", so "A=b=c" gives the name A and the value "b=c".
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const std::string& name : opts.env_unset) vars.erase(name);
  // Runs after the removals, so a name in both env_unset and env_set ends up set.
  for (const auto& [name, value] : opts.env_set) vars[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// SIGXFSZ back to its default action, then the file-size limit; the
// errno of a failure, or 0.
int limit_file_size(int64_t bytes) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  if (sigaction(SIGXFSZ, &default_action, nullptr) != 0) return errno;
  // Soft and hard limit are equal, so an unprivileged program cannot raise its own limit again.
  // Zero is a real limit here.
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return errno;
  return 0;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const std::string& path, char* const* argv, char* const* envp,
                             const Pipe& in, const Pipe& out, const Pipe& err, const Pipe& status,
                             const char* dir, int64_t file_size_limit) {
  dup2(in.read_end, 0);
  dup2(out.write_end, 1);
  dup2(err.write_end, 2);
  int code = file_size_limit >= 0 ? limit_file_size(file_size_limit) : 0;
  // Comes before execve, so a relative program path is resolved against the working directory. A
  // failure here or in the limit skips the exec and is reported the same way.
  if (code == 0 && dir != nullptr && chdir(dir) != 0) code = errno;
  if (code == 0) {
    execve(path.c_str(), argv, envp);
    code = errno;
  }
  ssize_t ignored = write(status.write_end, &code, sizeof code);
  (void)ignored;
  // _exit skips the exit handlers and stdio buffers copied from the test process, which would
  // otherwise run or be flushed twice.
  _exit(127);
}

}  // namespace

std::string bin_path(const std::string& name) {
  const char* dir = std::getenv("ORQ_BIN_DIR");
  if (dir == nullptr || *dir == '\0') return {};
  return std::string(dir) + "/" + name;
}

ChildResult run_program(const std::string& program, const std::vector<std::string>& args,
                        const RunOptions& opts) {
  ChildResult result;
  const std::string path = program.find('/') == std::string::npos ? bin_path(program) : program;
  Pipe in, out, err, status;
  if (path.empty() || !make_pipe(&in) || !make_pipe(&out) || !make_pipe(&err) ||
      !make_pipe(&status)) {
    for (Pipe* p : {&in, &out, &err, &status}) {
      close_fd(&p->read_end);
      close_fd(&p->write_end);
    }
    result.started = false;
    result.exit_status = 127;
    result.err = "cannot start " + (path.empty() ? program + " (ORQ_BIN_DIR not set)" : path);
    return result;
  }

  std::vector<std::string> argv_text;
  argv_text.push_back(path);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // The pointers refer into argv_text, which must not grow from here on: a reallocation would
  // leave them dangling.
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = child_environment(opts);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const char* dir = opts.working_dir.empty() ? nullptr : opts.working_dir.c_str();

  const pid_t pid = fork();
  if (pid == 0)
    exec_child(path, argv.data(), envp.data(), in, out, err, status, dir, opts.file_size_limit);
  close_fd(&in.read_end);
  // While the parent holds a write end itself, reading that pipe can never reach end of file.
  close_fd(&out.write_end);
  close_fd(&err.write_end);
  close_fd(&status.write_end);
  if (pid < 0) {
    for (int* fd : {&in.write_end, &out.read_end, &err.read_end, &status.read_end}) close_fd(fd);
    result.started = false;
    result.exit_status = 127;
    result.err = "fork failed";
    return result;
  }

  // SIGPIPE would end the test process when the child stops reading early.
  struct sigaction ignore_pipe {}, old_pipe {};
  // Set after fork, because an ignored signal stays ignored across execve and the child would
  // inherit it.
  ignore_pipe.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore_pipe, &old_pipe);

  // A writable pipe may have less room than the remaining text. A blocking write could then stall
  // while the child waits for its full output pipe to be drained.
  fcntl(in.write_end, F_SETFL, O_NONBLOCK);
  size_t fed = 0;
  if (opts.stdin_text.empty()) close_fd(&in.write_end);
  const int64_t deadline = now_ms() + opts.timeout.count();
  char buf[65536];
  while (out.read_end >= 0 || err.read_end >= 0) {
    pollfd fds[3];
    int nfds = 0;
    if (out.read_end >= 0) fds[nfds++] = {out.read_end, POLLIN, 0};
    if (err.read_end >= 0) fds[nfds++] = {err.read_end, POLLIN, 0};
    if (in.write_end >= 0) fds[nfds++] = {in.write_end, POLLOUT, 0};
    const int64_t left = deadline - now_ms();
    if (left <= 0) {
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    const int ready = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(std::min<int64_t>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < nfds && ready > 0; ++i) {
      // Hang-ups and errors set revents too; the read or write below turns them into end of file
      // or an errno.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in.write_end) {
        const ssize_t n = write(in.write_end, opts.stdin_text.data() + fed, opts.stdin_text.size() - fed);
        if (n > 0) fed += static_cast<size_t>(n);
        // A child that stops reading gives EPIPE, which only ends the feeding. Closing after the
        // last byte gives the child its end of input.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || fed == opts.stdin_text.size()) {
          close_fd(&in.write_end);
        }
        continue;
      }
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (fds[i].fd == out.read_end ? result.out : result.err).append(buf, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        close_fd(fds[i].fd == out.read_end ? &out.read_end : &err.read_end);
      }
    }
  }
  close_fd(&in.write_end);
  close_fd(&out.read_end);
  close_fd(&err.read_end);

  // A child that closed its outputs may still run: wait up to the deadline.
  int wstatus = 0;
  for (;;) {
    // After a kill the wait may block, since SIGKILL cannot be caught. Before that it polls every
    // 2 ms so the deadline is still noticed.
    const pid_t done = waitpid(pid, &wstatus, result.timed_out ? 0 : WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && now_ms() >= deadline) {
      kill(pid, SIGKILL);
      result.timed_out = true;
    } else if (done == 0) {
      const timespec pause{0, 2000000};
      nanosleep(&pause, nullptr);
    }
  }
  sigaction(SIGPIPE, &old_pipe, nullptr);

  int exec_error = 0;
  if (read(status.read_end, &exec_error, sizeof exec_error) == static_cast<ssize_t>(sizeof exec_error)) {
    result.started = false;
    result.err += "cannot start " + path + ": " + std::strerror(exec_error);
  }
  close_fd(&status.read_end);

  if (WIFEXITED(wstatus)) {
    result.exit_status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    // SIGKILL is 9, so a child killed at the deadline gives 137.
    result.exit_status = 128 + WTERMSIG(wstatus);
  }
  return result;
}

}  // namespace orq::testing
