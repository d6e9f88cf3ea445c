// Status helpers: the system's description of a failure.
#include "platform/status.h"

#include <cerrno>
#include <cstring>

namespace orq::platform {

std::string Status::text() const { return detail.empty() ? std::string(std::strerror(error)) : detail; }

Status Status::from_errno() { return Status::of(errno); }

}  // namespace orq::platform
