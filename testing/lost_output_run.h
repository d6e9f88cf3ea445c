// Runs a built program whose standard output cannot take what it prints:
// /dev/full (every write fails with ENOSPC), a closed descriptor (EBADF),
// or a pipe whose reading end is already closed (EPIPE, and SIGPIPE at its
// default action, so only the program itself can ignore it). The standard
// error stream is captured; the exit status tells how the run ended.
#pragma once

#include <string>
#include <vector>

namespace orq::testing {

enum class LostOutput { full_device, closed, broken_pipe };

// Every way, each with the reason the program should give for it.
struct LostOutputCase {
  LostOutput way;
  const char* name;
  const char* reason;  // strerror text of the failure
};
extern const LostOutputCase LOST_OUTPUT_CASES[3];

struct LostOutputResult {
  int exit_status = -1;  // exit code, or 128 + signal number
  std::string err;
};

// `program` is a name in ORQ_BIN_DIR (see child_process.h) or a path;
// `working_dir` empty: the test's own.
LostOutputResult run_losing_output(const std::string& program, const std::vector<std::string>& args,
                                   LostOutput way, const std::string& working_dir = {});

}  // namespace orq::testing
