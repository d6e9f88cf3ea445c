// The update log: after a run that changed a textbase, three lines are
// appended to BASEMEND.LOG describing the text file before the update, the
// supplemental textbase applied and the text file after it, in the date and
// time conventions of the user's country settings.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/country.h"
#include "platform/env.h"
#include "platform/file_status.h"

namespace orq::basemend {

// Size and local modification time of one described file.
struct FileDescription {
  int32_t size = 0;
  platform::LocalTime modified;
};

FileDescription describe(const platform::FileStatus& status);

inline constexpr const char* LOG_NAME = "BASEMEND.LOG";

// BASEMEND.LOG in the directory of the textbase argument.
std::string log_path_for(const std::string& argument);

// The target's text file name without its directory: what follows the
// argument's last separator (or its last ":"), with the extension ORQ, e.g.
// PROJECTS.ORQ for C:\ORQ\PROJECTS.TIX.
std::string text_file_name_for(const std::string& argument);

// One described file: size, date (by the date format) and time.
std::string format_file_description(const FileDescription& file, const platform::CountryInfo& country);

struct LogEntry {
  std::string textbase_name;   // from the reference header, at most 8 characters
  std::string text_file_name;  // the text file's name without its directory, e.g. PROJECTS.ORQ
  FileDescription before;
  FileDescription supplemental;
  FileDescription after;
};

// The three lines of an entry, each ended by "\n".
std::string format_log_entry(const LogEntry& entry, const platform::CountryInfo& country);

// Appends the entry to `log_path` in one write in appending mode; when the
// log cannot be opened (also when it is a symbolic link, a FIFO or a name
// that matches several case variants) the entry goes to `out` instead,
// without any message. Write errors on the log are
// not checked: the log is a courtesy record, the update itself is done.
void append_log_entry(platform::Env& env, const std::string& log_path, const LogEntry& entry,
                      std::ostream& out);

}  // namespace orq::basemend
