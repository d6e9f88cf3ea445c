// DOS-style file names on a POSIX file system: matching names without regard
// to the case of A-Z, and resolving a spelled path to the entries that exist.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace orq::platform {

// The letter in upper case when it is one of a-z; any other byte unchanged.
inline char fold_letter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the two names are equal once A-Z and a-z are taken as the same.
bool same_name_ignoring_case(const std::string& a, const std::string& b);

// The name with a-z turned into A-Z, every other byte kept: how the
// programs show names and compare them without regard to case.
std::string upper_case(std::string_view name);

// The path that `spelled` names on this system. "\" becomes "/"; each
// component is taken as spelled when an entry of exactly that name exists,
// otherwise as the one entry that matches it without regard to case. From
// the first component that matches nothing on, the rest is kept as spelled
// (the name a new file would get). When a component matches several entries
// without regard to case and none exactly, nothing is guessed: the result is
// ERROR_AMBIGUOUS_NAME with a text naming the entries, and *out holds the
// path as far as it was resolved, the rest as spelled.
Status resolve_dos_path(const std::string& spelled, std::string* out);

// As above for callers that only show or compare the name: an ambiguous
// component is kept as spelled.
std::string resolve_dos_path(const std::string& spelled);

}  // namespace orq::platform
