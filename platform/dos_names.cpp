// DOS-style name matching and path resolution (see dos_names.h), plus the
// separator and wildcard helpers declared in env.h.
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/dir_handle.h"
#include "platform/env.h"

namespace orq::platform {
namespace {

bool entry_exists(const std::string& path) {
  struct stat st;
  // lstat looks at the entry itself, so a dangling symbolic link still counts as existing under
  // its exact name.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entries of `dir` that match `name` without regard to case, in byte
// order.
std::vector<std::string> case_variants(const std::string& dir, const std::string& name) {
  std::vector<std::string> found;
  // An empty `dir` stands for the working directory. A directory that cannot be opened gives an
  // empty list, which the caller treats as no match.
  const DirHandle d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return found;
  while (const dirent* e = ::readdir(d.get())) {
    std::string entry = e->d_name;
    if (same_name_ignoring_case(entry, name)) found.push_back(entry);
  }
  // readdir promises no order; sorting keeps the ambiguity text the same from run to run.
  std::sort(found.begin(), found.end());
  return found;
}

Status ambiguous(const std::string& dir, const std::vector<std::string>& variants) {
  std::string text = "Name matches several files:";
  // `dir` is empty or already ends in "/", so no separator is added.
  for (size_t i = 0; i < variants.size(); ++i) text += (i == 0 ? " " : ", ") + dir + variants[i];
  return Status::with_text(ERROR_AMBIGUOUS_NAME, text);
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

Status resolve_dos_path(const std::string& spelled, std::string* out) {
  // Copied before *out is cleared, so `spelled` may refer to the same string as *out.
  const std::string path = to_system_separators(spelled);
  out->clear();
  // A path that exists as spelled needs no directory scan.
  if (path.empty() || entry_exists(path)) {
    *out = path;
    return Status::success();
  }

  // Walk the components, copying the separators as they stand so that the
  // result differs from the input only in the case of matched components.
  Status result;
  // Once set, later components are copied without a lookup, since their parent was not resolved.
  bool missing = false;
  size_t pos = 0;
  while (pos < path.size()) {
    if (path[pos] == '/') {
      *out += '/';
      ++pos;
      continue;
    }
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(pos, end - pos);
    pos = end;
    // The lookup uses the resolved prefix, not the spelled one. With Sub/File.txt on disk,
    // "SUB/FILE.TXT" first becomes "Sub", then "Sub/FILE.TXT" is tested and the scan of "Sub/"
    // finds "File.txt".
    if (missing || component == "." || component == ".." || entry_exists(*out + component)) {
      *out += component;
      continue;
    }
    const std::vector<std::string> variants = case_variants(*out, component);
    if (variants.size() == 1) {
      *out += variants.front();
      continue;
    }
    // No variant at all leaves the status at success: the name is simply new.
    if (variants.size() > 1) result = ambiguous(*out, variants);
    *out += component;
    missing = true;
  }
  return result;
}

std::string resolve_dos_path(const std::string& spelled) {
  std::string out;
  (void)resolve_dos_path(spelled, &out);
  // The walk runs to the end even after an ambiguity, so `out` holds a complete path here.
  return out;
}

}  // namespace orq::platform
