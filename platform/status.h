// Status: the result of every platform call. It carries the errno value of
// the failure (0 for success); strerror() of that value is the system's
// description of the failure that the programs print. A refusal of the
// platform's own (a name that matches several files, a name that is not a
// regular file) carries its own text instead.
#pragma once

#include <cerrno>
#include <string>
#include <utility>

namespace orq::platform {

// The codes of the platform's own refusals (each with a text of its own).
inline constexpr int ERROR_AMBIGUOUS_NAME = ENOTUNIQ;  // several case variants, none as spelled
inline constexpr int ERROR_NOT_REGULAR = EINVAL;     // a FIFO, device or socket at the name
inline constexpr int ERROR_IN_USE = EAGAIN;          // another run holds the lock

struct Status {
  int error = 0;       // errno value; 0 means success
  std::string detail;  // replaces strerror(error) when not empty

  bool ok() const { return error == 0; }
  std::string text() const;  // detail, or strerror(error)

  static Status success() { return {}; }
  static Status from_errno();  // the current errno
  static Status of(int err) { return Status{err, {}}; }
  static Status with_text(int err, std::string text) { return Status{err, std::move(text)}; }
};

}  // namespace orq::platform
