// Tests of the update log's entry format under several country settings.
#include "basemend/update_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orq::basemend {
namespace {

platform::CountryInfo settings(int date_format, const char* date_sep, const char* time_sep, bool clock_24h) {
  platform::CountryInfo c;
  c.date_format = date_format;
  c.date_separator = date_sep;
  c.time_separator = time_sep;
  c.clock_24h = clock_24h;
  return c;
}

FileDescription file(int32_t size, int year, int month, int day, int hour, int minute) {
  FileDescription d;
  d.size = size;
  d.modified = platform::LocalTime{year, month, day, hour, minute, 0};
  return d;
}

struct DescriptionCase {
  platform::CountryInfo country;
  FileDescription file;
  const char* expected;
};

TEST(UpdateLogTest, FileDescriptionFollowsCountrySettings) {
  const DescriptionCase cases[] = {
      {settings(0, "/", ":", false), file(123456, 1989, 12, 21, 21, 15), " 123456  12/21/89   9:15p"},
      {settings(1, ".", ":", true), file(5, 1989, 12, 21, 21, 15), "      5  21.12.89  21:15 "},
      {settings(2, "-", ".", true), file(5, 2001, 3, 4, 7, 5), "      5  101-03- 4   7.05 "},
      {settings(0, "/", ":", false), file(1, 1990, 1, 2, 12, 30), "      1   1/02/90   0:30p"},
      {settings(0, "/", ":", false), file(1, 1990, 1, 2, 11, 59), "      1   1/02/90  11:59a"},
      {settings(0, "/", ":", false), file(1, 1990, 1, 2, 0, 5), "      1   1/02/90   0:05a"},
      {settings(7, "/", ":", true), file(42, 1990, 1, 2, 8, 0), "     42   8:00 "},
      {settings(0, "/", ":", true), file(12345678, 2026, 12, 22, 23, 59), "12345678  12/22/126  23:59 "},
  };
  for (const DescriptionCase& c : cases) {
    EXPECT_EQ(format_file_description(c.file, c.country), c.expected);
  }
}

TEST(UpdateLogTest, EntryLinesLineUp) {
  LogEntry entry;
  entry.textbase_name = "PROJECTS";
  entry.text_file_name = "PROJECTS.ORQ";
  entry.before = file(123456, 1989, 12, 21, 21, 15);
  entry.supplemental = file(2000, 1989, 12, 20, 9, 0);
  entry.after = file(130000, 1989, 12, 22, 10, 1);
  const std::string text = format_log_entry(entry, settings(0, "/", ":", false));
  EXPECT_EQ(text,
            "Textbase PROJECTS - Version PROJECTS.ORQ   123456  12/21/89   9:15p\n"
            "                    Updated BASEMEND.ORQ     2000  12/20/89   9:00a\n"
            "                    Created PROJECTS.ORQ   130000  12/22/89  10:01a\n");
}

TEST(UpdateLogTest, ShortNamesArePadded) {
  LogEntry entry;
  entry.textbase_name = "TB";
  entry.text_file_name = "TB.ORQ";
  const std::string first_line = format_log_entry(entry, settings(0, "/", ":", true)).substr(0, 42);
  EXPECT_EQ(first_line, "Textbase TB       - Version TB.ORQ        ");
}

}  // namespace
}  // namespace orq::basemend
