// Runs a built program as a child process for end-to-end tests: arguments,
// working directory, environment changes, a file-size limit and standard
// input in; standard output, standard error (captured separately) and the
// exit status out.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orq::testing {

struct RunOptions {
  std::string working_dir;                       // empty: the test's own
  std::map<std::string, std::string> env_set;    // added or overridden
  std::vector<std::string> env_unset;            // removed
  std::string stdin_text;                        // fed to standard input, then closed
  std::chrono::milliseconds timeout{60000};      // the child is killed after this
  // RLIMIT_FSIZE for the child, in bytes; SIGXFSZ is set back to its default
  // first, so only the program itself can ignore it. -1: unchanged.
  int64_t file_size_limit = -1;
};

struct ChildResult {
  int exit_status = -1;  // exit code, or 128 + signal number
  std::string out;       // standard output
  std::string err;       // standard error
  bool timed_out = false;
  bool started = true;   // false when the program could not be executed (status 127)
};

// The path of a built program: $ORQ_BIN_DIR/name. Empty when ORQ_BIN_DIR is
// not set.
std::string bin_path(const std::string& name);

// Runs `program` (a name in ORQ_BIN_DIR when it holds no "/", else a path)
// with `args` (argv[1...]; argv[0] is the program path). Reads both output
// pipes while writing standard input, so large output never deadlocks.
ChildResult run_program(const std::string& program, const std::vector<std::string>& args,
                        const RunOptions& opts = {});

}  // namespace orq::testing
