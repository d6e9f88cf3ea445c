// Local time of a time stamp (see local_time.h).
#include "platform/local_time.h"

namespace orq::platform {

LocalTime local_time_of(time_t t) {
  // localtime_r need not look at TZ again by itself; tzset makes a changed TZ
  // take effect.
  ::tzset();
  struct tm tm {};
  LocalTime out;
  if (::localtime_r(&t, &tm) == nullptr) return out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  return out;
}

}  // namespace orq::platform
