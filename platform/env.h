// Env: the one seam between the programs and the operating system (files,
// directories, locks, time, locale, environment, the controlling terminal).
// The real POSIX version is default_env(); test doubles derive from
// EnvWrapper below and live with the test helpers (testing/fault_env.h makes
// chosen calls fail, testing/test_env.h answers with chosen values).
// Production code takes an Env& and never knows which one it has.
//
// Paths are given as the programs spell them, DOS style: "/" and "\" both
// separate directories; when no entry of exactly the spelled name exists,
// every component is matched without regard to the case of A-Z (an exact
// match wins; a component that matches several entries and none exactly is
// refused with ERROR_AMBIGUOUS_NAME, whose text names them). A file that is
// created keeps the final component as spelled (its directory part is
// resolved); create modes reuse an existing entry that matches without
// regard to case, as DOS would.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/country.h"
#include "platform/file.h"
#include "platform/file_status.h"
#include "platform/status.h"

namespace orq::platform {

// Every mode opens regular files only (a FIFO, device or socket at the name
// fails with ERROR_NOT_REGULAR, a directory with EISDIR) and never blocks.
// No mode creates a file through a symbolic link.
enum class OpenMode {
  read_only,         // existing file, read
  read_write,        // existing file, read and write
  open_or_create,    // read and write; created when missing, never truncated (lock files);
                     // a link to an existing file is followed, a dangling one is not created
  create_truncate,   // read and write; created or truncated, never through a symbolic link
  create_exclusive,  // read and write; fails with EEXIST when the name exists in any case
  scratch,           // read and write; created when missing, never truncated and never
                     // through a symbolic link: lock it, then truncate (see scratch_file.h)
  read_write_nofollow,  // read_write that never follows a symbolic link
  append,            // write only, every write at the end (O_APPEND); created when
                     // missing; never through a symbolic link (logs)
};

class Env {
 public:
  virtual ~Env() = default;

  virtual Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) = 0;
  virtual Status remove(const std::string& path) = 0;
  // Renames; fails with EEXIST when `to` exists (in any case) and never
  // replaces it. Both names are resolved as for open.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // Size and local modification time of a file by name.
  virtual Status stat(const std::string& path, FileStatus* out) = 0;
  // Wildcard search: the final component of `pattern` may hold "?", which
  // matches exactly one character; letters match without regard to case.
  // Ordinary files only. The results are the full paths (directory part as
  // given) in byte order of the name.
  virtual Status find_files(const std::string& pattern, std::vector<std::string>* out) = 0;

  // The real, resolved path that `path` names on this system, or the path it
  // would be created under (final component as spelled); an ambiguous
  // component is kept as spelled. For showing and comparing names.
  virtual std::string resolve(const std::string& path) = 0;

  // Device and inode of the file that `path` leads to (links followed).
  virtual Status identity(const std::string& path, FileId* out) = 0;

  // Opens the directory that holds `path` (its directory part, or the
  // current directory) for locking: the handle answers try_lock_exclusive
  // and close. A lock on the directory survives renames inside it, so it
  // can guard a file that is replaced by rename.
  virtual Status open_directory_lock(const std::string& path, std::unique_ptr<File>* out) = 0;

  // Flushes the directory that holds `path` (its directory part, or the
  // current directory) to the disk (fsync of the directory), so that the
  // names created, renamed or removed in it so far survive a crash.
  virtual Status sync_directory(const std::string& path) = 0;

  // Whether two names lead to the same existing file (same device and
  // inode); false when either does not exist.
  virtual bool same_file(const std::string& a, const std::string& b) {
    return resolve(a) == resolve(b);
  }

  virtual std::optional<std::string> getenv(const std::string& name) = 0;
  // Absolute path of the running executable (/proc/self/exe).
  virtual std::string executable_path() = 0;
  // Date and time conventions from the locale (LC_TIME, nl_langinfo).
  virtual CountryInfo country() = 0;
  virtual LocalTime local_now() = 0;
  virtual int64_t monotonic_ns() = 0;
  // Waits this many milliseconds (lock retries).
  virtual void sleep_ms(int ms) = 0;

  // The controlling terminal (/dev/tty) opened for writing, or an error when
  // the process has none.
  virtual Status open_terminal(std::unique_ptr<File>* out) = 0;
};

// EnvWrapper: an Env that forwards every call to another one, so that a test
// double overrides only the calls it changes.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& base) : base_(base) {}
  Env& base() const { return base_; }

  Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override {
    return base_.open(path, mode, out);
  }
  Status remove(const std::string& path) override { return base_.remove(path); }
  Status rename(const std::string& from, const std::string& to) override { return base_.rename(from, to); }
  Status stat(const std::string& path, FileStatus* out) override { return base_.stat(path, out); }
  Status find_files(const std::string& pattern, std::vector<std::string>* out) override {
    return base_.find_files(pattern, out);
  }
  std::string resolve(const std::string& path) override { return base_.resolve(path); }
  Status identity(const std::string& path, FileId* out) override { return base_.identity(path, out); }
  Status open_directory_lock(const std::string& path, std::unique_ptr<File>* out) override {
    return base_.open_directory_lock(path, out);
  }
  Status sync_directory(const std::string& path) override { return base_.sync_directory(path); }
  bool same_file(const std::string& a, const std::string& b) override { return base_.same_file(a, b); }
  std::optional<std::string> getenv(const std::string& name) override { return base_.getenv(name); }
  std::string executable_path() override { return base_.executable_path(); }
  CountryInfo country() override { return base_.country(); }
  LocalTime local_now() override { return base_.local_now(); }
  int64_t monotonic_ns() override { return base_.monotonic_ns(); }
  void sleep_ms(int ms) override { base_.sleep_ms(ms); }
  Status open_terminal(std::unique_ptr<File>* out) override { return base_.open_terminal(out); }

 private:
  Env& base_;
};

// The real POSIX environment (one per process).
Env& default_env();

// Turns every "\" into "/" (the spelling the operating system sees).
std::string to_system_separators(const std::string& path);

// True when `name` matches a wildcard `pattern` ("?" = one character,
// letters A-Z compared without regard to case).
bool wildcard_match(const std::string& pattern, const std::string& name);

}  // namespace orq::platform
