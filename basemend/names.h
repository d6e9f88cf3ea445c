// Names and paths of an update run: the usage-request rule, the base path
// of the textbase argument, and the two name builders (base path +
// extension, file name in the directory of a path). Both "\" and "/"
// separate directories.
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

}  // namespace orq::basemend
