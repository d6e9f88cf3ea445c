// CountryInfo: the date and time conventions of the user's locale, as the
// update log needs them.
#pragma once

#include <string>

namespace orq::platform {

struct CountryInfo {
  // 0: month day year; 1: day month year; 2: year month day.
  int date_format = 0;
  std::string date_separator = "/";
  std::string time_separator = ":";
  bool clock_24h = true;
};

// Derives the settings from a D_FMT and a T_FMT string (the pure half of
// reading the locale; exposed for tests).
CountryInfo country_from_formats(const char* d_fmt, const char* t_fmt);

}  // namespace orq::platform
