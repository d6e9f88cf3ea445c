// Conversion of system time stamps into the local broken-down time of the
// platform layer (TZ applies).
#pragma once

#include <ctime>

#include "platform/file_status.h"

namespace orq::platform {

// The local date and time of `t`; TZ is read afresh on every call.
LocalTime local_time_of(time_t t);

}  // namespace orq::platform
