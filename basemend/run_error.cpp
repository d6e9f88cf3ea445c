// The fatal error report and its shared texts.
#include "basemend/run_error.h"

#include <utility>

namespace orq::basemend {

RunError fatal_error(std::vector<std::string> texts) {
  RunError error;
  error.texts = std::move(texts);
  return error;
}

// The reason is kept apart from the texts so that print_run_error can put it on its own line ahead
// of "Error: ".
RunError fatal_with_reason(const std::string& name, platform::Status status,
                           std::vector<std::string> texts) {
  RunError error = fatal_error(std::move(texts));
  error.reason_line = name + ": " + status.text() + "\n";
  return error;
}

RunError reason_only(const std::string& name, platform::Status status) {
  RunError error;
  error.reason_line = name + ": " + status.text() + "\n";
  return error;
}

RunError disk_full_error() { return fatal_error({TEXT_DISK_FULL}); }
RunError no_memory_error() { return fatal_error({TEXT_NO_MEMORY}); }
RunError textbase_error() { return fatal_error({TEXT_TEXTBASE_ERROR}); }

int print_run_error(const RunError& error, std::ostream& out, std::ostream& err) {
  out << error.out_text;
  // Flushed before anything goes to err, so the order holds when both streams reach the same
  // terminal.
  out.flush();
  err << error.reason_line;
  // Texts are joined without a separator: "a" and "b" print as "Error: ab." An error from
  // reason_only has none and skips this line.
  if (!error.texts.empty()) {
    err << "Error: ";
    for (const std::string& text : error.texts) err << text;
    err << ".\n";
  }
  err << error.after_text;
  err.flush();
  return error.exit_code;
}

}  // namespace orq::basemend
