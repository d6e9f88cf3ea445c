// Process-level services: for small driver programs (the designer's
// launcher) a private scratch directory, its removal, and starting a
// program and waiting for it on the same terminal; for every program the
// signal disposition it starts with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orq::platform {

// A new directory only this user can enter, inside `parent`.
std::optional<std::string> make_scratch_dir(const std::string& parent);
// Removes an empty directory.
void remove_dir(const std::string& path);
// Runs the program with the arguments (argv[1...]) and waits for it.
// Returns its exit status (128 + signal number after a signal), or -1 when
// it could not be started.
int run_and_wait(const std::string& program, const std::vector<std::string>& args);

// Ignores SIGXFSZ, so that a write beyond the file-size limit fails (EFBIG)
// and is reported like a full disk instead of ending the program silently.
void ignore_file_size_signal();

// Ignores SIGPIPE, so that writing to a pipe whose reader has gone fails
// (EPIPE) and is reported as lost output instead of ending the program
// in the middle of its work.
void ignore_broken_pipe_signal();

}  // namespace orq::platform
