// The real Env over POSIX: DOS-style name resolution in front of the file
// calls, wildcard search, the locale's country settings, the clocks, the
// environment and the controlling terminal.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/dir_handle.h"
#include "platform/dos_names.h"
#include "platform/env.h"
#include "platform/local_time.h"
#include "platform/posix_file.h"
#include "platform/posix_rename.h"

namespace orq::platform {
namespace {

int flags_of(OpenMode mode) {
  switch (mode) {
    case OpenMode::read_only: return O_RDONLY;
    case OpenMode::read_write: return O_RDWR;
    case OpenMode::open_or_create: return O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenMode::create_truncate: return O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
    case OpenMode::create_exclusive: return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::scratch: return O_RDWR | O_CREAT | O_NOFOLLOW;
    case OpenMode::read_write_nofollow: return O_RDWR | O_NOFOLLOW;
    case OpenMode::append: return O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW;
  }
  return O_RDONLY;
}

Status open_resolved(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  Status s = open_posix_file(path, flags_of(mode), out);
  // A lock file may be a link to an existing file; only creating through a
  // link is refused, so the link is opened without creating.
  if (s.error == ELOOP && mode == OpenMode::open_or_create) s = open_posix_file(path, O_RDWR, out);
  return s;
}

// The directory part of a pattern (up to and including its last separator)
// and the final component.
void split_pattern(const std::string& pattern, std::string* dir, std::string* name) {
  size_t slash = pattern.find_last_of("/\\");
  if (slash == std::string::npos) {
    // An empty directory part makes find_files search "." yet return bare names without a "./"
    // prefix.
    dir->clear();
    *name = pattern;
    return;
  }
  *dir = pattern.substr(0, slash + 1);
  *name = pattern.substr(slash + 1);
}

// Opens the directory that holds `path` (its directory part, or the
// current directory) for reading, as a descriptor.
Status open_directory_of(const std::string& path, int* fd) {
  std::string dir;
  std::string name;
  split_pattern(path, &dir, &name);
  std::string resolved = ".";
  if (!dir.empty()) {
    if (Status s = resolve_dos_path(dir, &resolved); !s.ok()) return s;
  }
  do {
    *fd = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (*fd < 0 && errno == EINTR);
  if (*fd < 0) return Status::from_errno();
  return Status::success();
}

class PosixEnv : public Env {
 public:
  Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override {
    // A case variant of the name is reused by every mode, so create_exclusive
    // fails when any variant exists and the others open or truncate it.
    out->reset();
    std::string resolved;
    if (Status s = resolve_dos_path(path, &resolved); !s.ok()) return s;
    return open_resolved(resolved, mode, out);
  }

  Status remove(const std::string& path) override {
    std::string resolved;
    if (Status s = resolve_dos_path(path, &resolved); !s.ok()) return s;
    if (::unlink(resolved.c_str()) != 0) return Status::from_errno();
    return Status::success();
  }

  Status rename(const std::string& from, const std::string& to) override {
    std::string resolved_from;
    std::string resolved_to;
    if (Status s = resolve_dos_path(from, &resolved_from); !s.ok()) return s;
    if (Status s = resolve_dos_path(to, &resolved_to); !s.ok()) return s;
    return rename_no_replace(resolved_from, resolved_to);
  }

  Status stat(const std::string& path, FileStatus* out) override {
    std::string resolved;
    if (Status s = resolve_dos_path(path, &resolved); !s.ok()) return s;
    struct stat st;
    if (::stat(resolved.c_str(), &st) != 0) return Status::from_errno();
    out->size = st.st_size;
    out->modified = local_time_of(st.st_mtime);
    return Status::success();
  }

  Status find_files(const std::string& pattern, std::vector<std::string>* out) override {
    out->clear();
    std::string dir;
    std::string name;
    split_pattern(pattern, &dir, &name);
    std::string system_dir = ".";
    if (!dir.empty()) {
      if (Status s = resolve_dos_path(dir, &system_dir); !s.ok()) return s;
    }
    const DirHandle d(::opendir(system_dir.c_str()));
    if (!d) return Status::from_errno();
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d.get())) {
      std::string entry = e->d_name;
      if (!wildcard_match(name, entry)) continue;
      struct stat st;
      std::string full = system_dir + "/" + entry;
      if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      names.push_back(entry);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names) out->push_back(dir + entry);
    return Status::success();
  }

  std::string resolve(const std::string& path) override { return resolve_dos_path(path); }

  Status identity(const std::string& path, FileId* out) override {
    std::string resolved;
    if (Status s = resolve_dos_path(path, &resolved); !s.ok()) return s;
    struct stat st;
    if (::stat(resolved.c_str(), &st) != 0) return Status::from_errno();
    out->device = static_cast<uint64_t>(st.st_dev);
    out->inode = static_cast<uint64_t>(st.st_ino);
    return Status::success();
  }

  Status open_directory_lock(const std::string& path, std::unique_ptr<File>* out) override {
    out->reset();
    int fd;
    if (Status s = open_directory_of(path, &fd); !s.ok()) return s;
    *out = std::make_unique<PosixFile>(fd);
    return Status::success();
  }

  Status sync_directory(const std::string& path) override {
    int fd;
    if (Status s = open_directory_of(path, &fd); !s.ok()) return s;
    // The descriptor is closed by the PosixFile, also when the sync fails.
    PosixFile dir(fd);
    return dir.sync();
  }

  bool same_file(const std::string& a, const std::string& b) override {
    struct stat sa;
    struct stat sb;
    if (::stat(resolve_dos_path(a).c_str(), &sa) != 0) return false;
    if (::stat(resolve_dos_path(b).c_str(), &sb) != 0) return false;
    // Inode numbers are unique only within one device, so both numbers must agree.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }

  std::optional<std::string> getenv(const std::string& name) override {
    const char* value = std::getenv(name.c_str());
    // An unset variable gives nullopt, while one set to nothing gives an empty string.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }

  std::string executable_path() override {
    std::string buf(256, '\0');
    for (;;) {
      ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
      if (n < 0) return "";
      // readlink cuts a long path silently and adds no terminator. A result that fills the buffer
      // may therefore be cut, so only a shorter one is accepted; otherwise 256 bytes become 512
      // and the call is repeated.
      if (static_cast<size_t>(n) < buf.size()) {
        buf.resize(static_cast<size_t>(n));
        return buf;
      }
      buf.resize(buf.size() * 2);
    }
  }

  CountryInfo country() override {
    // A locale object of its own reads LC_TIME as setlocale(LC_TIME, "")
    // would, without changing the process's locale.
    locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // The environment may name a locale that is not installed; "C" then supplies the formats.
    if (loc == static_cast<locale_t>(0)) {
      loc = ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
      if (loc == static_cast<locale_t>(0)) return CountryInfo{};
    }
    // The format strings belong to loc, so they must be used before freelocale.
    CountryInfo info = country_from_formats(::nl_langinfo_l(D_FMT, loc), ::nl_langinfo_l(T_FMT, loc));
    ::freelocale(loc);
    return info;
  }

  LocalTime local_now() override { return local_time_of(::time(nullptr)); }

  int64_t monotonic_ns() override {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying, so that the product is computed in 64 bits.
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }

  void sleep_ms(int ms) override {
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }

  Status open_terminal(std::unique_ptr<File>* out) override {
    return open_posix_file("/dev/tty", O_WRONLY | O_NOCTTY, out, false);
  }
};

}  // namespace

Env& default_env() {
  // Built on the first call and shared by all callers.
  static PosixEnv env;
  return env;
}

}  // namespace orq::platform
