// Tests of the country settings: derivation from date and time formats, and
// what the C locale gives.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/country.h"
#include "platform/env.h"

namespace orq::platform {
namespace {

TEST(CountryFromFormats, DateOrderSeparatorsAndClock) {
  struct Case {
    const char* d_fmt;
    const char* t_fmt;
    int date_format;
    const char* date_separator;
    const char* time_separator;
    bool clock_24h;
  };
  const Case cases[] = {
      {"%m/%d/%y", "%H:%M:%S", 0, "/", ":", true},  // the C locale
      {"%d.%m.%Y", "%H:%M:%S", 1, ".", ":", true},
      {"%Y-%m-%d", "%H.%M", 2, "-", ".", true},
      {"%D", "%T", 0, "/", ":", true},
      {"%F", "%R", 2, "-", ":", true},
      {"%x", "%X", 0, "/", ":", true},
      {"%m/%d/%Y", "%I:%M:%S %p", 0, "/", ":", false},
      {"%m/%d/%Y", "%r", 0, "/", ":", false},
      {"%d/%m/%Y", "%l.%M %p", 1, "/", ".", false},
      {"%e-%b-%Y", "%k:%M", 1, "-", ":", true},
      {"%a %d %b %Y", "%H:%M", 1, " ", ":", true},
      {"%-d.%-m.%Y", "%OH:%OM", 1, ".", ":", true},
      {"%Y. %m. %d.", "%H:%M:%S", 2, ".", ":", true},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "%H\xE6\x99\x82%M\xE5\x88\x86", 2,
       "\xE5\xB9\xB4", "\xE6\x99\x82", true},
      // No separator between the fields, or no fields at all: the defaults.
      {"%Y%m%d", "%H%M", 2, "/", ":", true},
      {"", "", 0, "/", ":", true},
      {"%d%%%m", "%H", 1, "%", ":", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.d_fmt) + " | " + c.t_fmt);
    CountryInfo info = country_from_formats(c.d_fmt, c.t_fmt);
    EXPECT_EQ(info.date_format, c.date_format);
    EXPECT_EQ(info.date_separator, c.date_separator);
    EXPECT_EQ(info.time_separator, c.time_separator);
    EXPECT_EQ(info.clock_24h, c.clock_24h);
  }
}

// Sets LC_ALL for the lifetime of the object.
class ScopedLcAll {
 public:
  explicit ScopedLcAll(const char* value) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    ::setenv("LC_ALL", value, 1);
  }
  ~ScopedLcAll() {
    if (old_) {
      ::setenv("LC_ALL", old_->c_str(), 1);
    } else {
      ::unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(Country, CLocaleAndUnknownLocaleGiveTheDosDefaults) {
  const std::string before = ::setlocale(LC_TIME, nullptr);
  for (const char* locale : {"C", "POSIX", "no_SUCH.locale"}) {
    SCOPED_TRACE(locale);
    ScopedLcAll lc(locale);
    CountryInfo info = default_env().country();
    EXPECT_EQ(info.date_format, 0);
    EXPECT_EQ(info.date_separator, "/");
    EXPECT_EQ(info.time_separator, ":");
    EXPECT_TRUE(info.clock_24h);
  }
  // Reading the settings leaves the process's own locale alone.
  EXPECT_EQ(::setlocale(LC_TIME, nullptr), before);
}

}  // namespace
}  // namespace orq::platform
