// Names and paths of an update run: the usage-request rule, the base path
// of the textbase argument, and the two name builders (base path +
// extension, file name in the directory of a path). Both "\"
// and "/" separate directories.
//
// A name built from the textbase argument is kept twice: as typed, which is
// what the run opens (so that an exact match of the spelling wins over a
// case variant, and a file the run creates keeps that spelling), and
// upper-cased, which is what its messages show.
#pragma once

#include <string>
#include <vector>

namespace orq::basemend {

// True for a command line that asks for the usage text: a number of
// arguments other than one, or one that begins with "-" or "?", or one that
// is "/" followed by exactly one character (a longer one is a path).
bool is_usage_request(const std::vector<std::string>& args);

// The argument without its extension (the part from the last "." that no
// separator follows).
std::string base_path(const std::string& argument);

// base + "." + extension.
std::string name_with_extension(const std::string& base, const std::string& extension);

// The path up to and including its last separator; without one, up to and
// including its last ":"; otherwise empty.
std::string directory_prefix(const std::string& path);

// directory_prefix(path) + file_name.
std::string in_directory_of(const std::string& path, const std::string& file_name);

struct RunName {
  std::string path;   // as typed: opened, created, removed
  std::string shown;  // as the messages show it
};

// The argument as typed, shown upper-cased.
RunName typed_name(const std::string& typed);
RunName base_path(const RunName& argument);
RunName name_with_extension(const RunName& base, const std::string& extension);
RunName in_directory_of(const RunName& path, const std::string& file_name);

}  // namespace orq::basemend
