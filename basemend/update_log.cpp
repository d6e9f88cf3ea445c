// Formatting and appending of update log entries.
#include "basemend/update_log.h"

#include <cstdio>
#include <memory>

#include "basemend/names.h"
#include "platform/file.h"

namespace orq::basemend {
namespace {

// Builds the fixed-width text of a log entry and appends it to the log file. The pieces nest:
// format_date and format_time make up format_file_description, which format_log_entry uses for
// each of its three lines, and append_log_entry writes the result or prints it. All padding goes
// through printf_string, which returns the whole text whatever its length, or an empty string when
// formatting fails.
std::string printf_string(const char* format, auto... values) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, format, values...);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  // A result of 128 characters or more did not fit, as snprintf also needs room for the
  // terminator; the extra byte holds it and is cut off afterwards.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, values...);
  big.resize(static_cast<size_t>(n));
  return big;
}

std::string format_date(const platform::LocalTime& t, const platform::CountryInfo& country) {
  // Years count from 1900 and are not cut to two digits: 1989 prints as 89, but 2026 as 126, which
  // widens the line by one.
  const int year = t.year - 1900;
  const char* sep = country.date_separator.c_str();
  switch (country.date_format) {
    case 0: return printf_string("%2d%s%02d%s%2d  ", t.month, sep, t.day, sep, year);
    case 1: return printf_string("%2d%s%02d%s%2d  ", t.day, sep, t.month, sep, year);
    case 2: return printf_string("%2d%s%02d%s%2d  ", year, sep, t.month, sep, t.day);
    // An unknown date format drops the date together with its two trailing spaces.
    default: return {};
  }
}

std::string format_time(const platform::LocalTime& t, const platform::CountryInfo& country) {
  const char* sep = country.time_separator.c_str();
  // The trailing space takes the place of the a or p of the 12-hour form, so both are equally
  // wide.
  if (country.clock_24h) return printf_string("%2d%s%02d ", t.hour, sep, t.minute);
  // Noon and midnight print as hour 0: 12:30 gives " 0:30p" and 0:05 gives " 0:05a".
  return printf_string("%2d%s%02d%c", t.hour % 12, sep, t.minute, t.hour < 12 ? 'a' : 'p');
}

}  // namespace

std::string log_path_for(const std::string& argument) {
  return in_directory_of(argument, LOG_NAME);
}

std::string text_file_name_for(const std::string& argument) {
  const std::string name = argument.substr(directory_prefix(argument).size());
  return name_with_extension(base_path(name), "ORQ");
}

FileDescription describe(const platform::FileStatus& status) {
  return FileDescription{static_cast<int32_t>(status.size), status.modified};
}

std::string format_file_description(const FileDescription& file, const platform::CountryInfo& country) {
  return printf_string("%7ld  ", static_cast<long>(file.size)) + format_date(file.modified, country) +
         format_time(file.modified, country);
}

std::string format_log_entry(const LogEntry& entry, const platform::CountryInfo& country) {
  // The width in %-8s pads but never cuts, so longer names are shortened here.
  const std::string name = entry.textbase_name.substr(0, 8);
  const char* file = entry.text_file_name.c_str();
  std::string text = printf_string("Textbase %-8s - ", name.c_str());
  text += printf_string("Version %-12s  ", file);
  text += format_file_description(entry.before, country);
  // The 20 spaces match "Textbase ", the 8-character name and " - ", which puts Updated and
  // Created under Version.
  text += "\n                    Updated BASEMEND.ORQ  ";
  text += format_file_description(entry.supplemental, country);
  text += printf_string("\n                    Created %-12s  ", file);
  text += format_file_description(entry.after, country);
  text += "\n";
  return text;
}

void append_log_entry(platform::Env& env, const std::string& log_path, const LogEntry& entry,
                      std::ostream& out) {
  // The settings are read when the entry is printed, as the log promises.
  const std::string text = format_log_entry(entry, env.country());
  // Appending mode puts every write at the end as the system finds it, so
  // entries of runs that end at the same moment never overwrite each
  // other; the entry goes out in one write. The mode refuses a symbolic
  // link and a non-regular file: such a log cannot be opened.
  std::unique_ptr<platform::File> log;
  if (!env.open(log_path, platform::OpenMode::append, &log).ok()) {
    out << text;
    return;
  }
  (void)platform::write_exactly(*log, text.data(), text.size());
  (void)log->close();
}

}  // namespace orq::basemend
