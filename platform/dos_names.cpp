// DOS-style name matching and path resolution (see dos_names.h), plus the
// separator and wildcard helpers declared in env.h.
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

#include "platform/dir_handle.h"
#include "platform/env.h"

namespace orq::platform {
namespace {

bool entry_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The first entry of `dir` in byte order that matches `name` without regard
// to case, if any.
std::optional<std::string> find_case_variant(const std::string& dir, const std::string& name) {
  const DirHandle d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d.get())) {
    std::string entry = e->d_name;
    if (!same_name_ignoring_case(entry, name)) continue;
    if (!best || entry < *best) best = entry;
  }
  return best;
}

}  // namespace

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_letter(a[i]) != fold_letter(b[i])) return false;
  }
  return true;
}

std::string upper_case(std::string_view name) {
  std::string result(name);
  for (char& c : result) c = fold_letter(c);
  return result;
}

std::string to_system_separators(const std::string& path) {
  std::string out = path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool wildcard_match(const std::string& pattern, const std::string& name) {
  if (pattern.size() != name.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '?') continue;
    if (fold_letter(pattern[i]) != fold_letter(name[i])) return false;
  }
  return true;
}

std::string resolve_dos_path(const std::string& spelled) {
  const std::string path = to_system_separators(spelled);
  if (path.empty() || entry_exists(path)) return path;

  // Walk the components, copying the separators as they stand so that the
  // result differs from the input only in the case of matched components.
  std::string out;
  bool missing = false;
  size_t pos = 0;
  while (pos < path.size()) {
    if (path[pos] == '/') {
      out += '/';
      ++pos;
      continue;
    }
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(pos, end - pos);
    pos = end;
    if (missing || component == "." || component == ".." || entry_exists(out + component)) {
      out += component;
      continue;
    }
    std::optional<std::string> variant = find_case_variant(out, component);
    if (variant) {
      out += *variant;
    } else {
      out += component;
      missing = true;
    }
  }
  return out;
}

}  // namespace orq::platform
