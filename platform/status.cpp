// Status helpers: the system's description of a failure.
#include "platform/status.h"

#include <cerrno>
#include <cstring>

namespace orq::platform {

std::string Status::text() const { return std::strerror(error); }

Status Status::from_errno() { return Status{errno}; }

}  // namespace orq::platform
