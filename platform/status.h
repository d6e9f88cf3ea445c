// Status: the result of every platform call. It carries the errno value of
// the failure (0 for success); strerror() of that value is the system's
// description of the failure that the programs print.
#pragma once

#include <string>

namespace orq::platform {

struct Status {
  int error = 0;  // errno value; 0 means success

  bool ok() const { return error == 0; }
  std::string text() const;  // strerror(error)

  static Status success() { return {}; }
  static Status from_errno();  // the current errno
  static Status of(int err) { return Status{err}; }
};

}  // namespace orq::platform
