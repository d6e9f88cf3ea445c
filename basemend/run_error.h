// RunError: how every failure of an update run travels back to the driver
// as a value. The driver prints it in the program's one way (an optional
// line with the system's reason, then "Error: " + texts + "." on the
// standard error stream, or the in-use lines on the standard output stream)
// and ends with exit code 1.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/status.h"

namespace orq::basemend {

inline constexpr const char* TEXT_NO_MEMORY = "Internal error - insufficient memory";
inline constexpr const char* TEXT_DISK_FULL = "Error writing to disk - disk may be full";
inline constexpr const char* TEXT_TEXTBASE_ERROR = "Textbase error - regenerate before updating";

struct RunError {
  // "name: system reason\n", written to the standard error stream first;
  // empty when there is none.
  std::string reason_line;
  // The texts of the fatal error report; empty when there is no report
  // (a marker that cannot be created prints only its reason).
  std::vector<std::string> texts;
  // Printed on the standard output stream instead of a report (in use).
  std::string out_text;
  // Lines after the report on the standard error stream: what became of
  // the textbase (restored, or the command that restores it).
  std::string after_text;
  int exit_code = 1;
};

// Empty on success.
using MaybeError = std::optional<RunError>;

RunError fatal_error(std::vector<std::string> texts);
// The system's reason for `name` first, then the report.
RunError fatal_with_reason(const std::string& name, platform::Status status,
                           std::vector<std::string> texts);
// Only the system's reason for `name`, no report.
RunError reason_only(const std::string& name, platform::Status status);
RunError disk_full_error();
RunError no_memory_error();
RunError textbase_error();

// Writes the error in the program's form; returns its exit code.
int print_run_error(const RunError& error, std::ostream& out, std::ostream& err);

}  // namespace orq::basemend
