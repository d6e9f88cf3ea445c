// Names and paths of an update run.
#include "basemend/names.h"

#include "platform/dos_names.h"

namespace orq::basemend {

namespace {
// Works on path text alone and never asks the file system, so a name need not exist. The plain
// string functions do the cutting and joining; the RunName overloads run them once on each of the
// two spellings that typed_name pairs up.
bool is_separator(char c) { return c == '\\' || c == '/'; }
}  // namespace

bool is_usage_request(const std::vector<std::string>& args) {
  if (args.size() != 1) return true;
  const std::string& arg = args[0];
  // A single empty argument is taken as a name, not as a request for the usage text.
  if (arg.empty()) return false;
  if (arg[0] == '-' || arg[0] == '?') return true;
  return arg[0] == '/' && arg.size() == 2;
}

std::string base_path(const std::string& argument) {
  // The index stays one above the character looked at, so the unsigned counter ends at 0 without
  // wrapping.
  for (size_t i = argument.size(); i > 0; --i) {
    const char c = argument[i - 1];
    if (is_separator(c)) break;
    if (c == '.') return argument.substr(0, i - 1);
  }
  return argument;
}

std::string name_with_extension(const std::string& base, const std::string& extension) {
  return base + "." + extension;
}

std::string directory_prefix(const std::string& path) {
  // What follows the last separator is cut even when it is a directory: "/tmp/work" gives "/tmp/".
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return path.substr(0, separator + 1);
  const size_t colon = path.rfind(':');
  if (colon != std::string::npos) return path.substr(0, colon + 1);
  return {};
}

std::string in_directory_of(const std::string& path, const std::string& file_name) {
  return directory_prefix(path) + file_name;
}

RunName typed_name(const std::string& typed) { return RunName{typed, platform::upper_case(typed)}; }

RunName base_path(const RunName& argument) {
  return RunName{base_path(argument.path), base_path(argument.shown)};
}

RunName name_with_extension(const RunName& base, const std::string& extension) {
  return RunName{name_with_extension(base.path, extension),
                 name_with_extension(base.shown, extension)};
}

RunName in_directory_of(const RunName& path, const std::string& file_name) {
  return RunName{in_directory_of(path.path, file_name), in_directory_of(path.shown, file_name)};
}

}  // namespace orq::basemend
