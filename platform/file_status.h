// FileStatus, FileId and LocalTime: what the programs learn about a file (its
// size and modification time in local time, its identity) and the broken-down local time used
// for it and for the clock.
#pragma once

#include <cstdint>

namespace orq::platform {

struct LocalTime {
  int year = 0;    // e.g. 2026
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
};

// Which file an open handle or a name leads to (device and inode number):
// two names, or a name and a handle, are the same file when these agree.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;

  bool operator==(const FileId&) const = default;
};

struct FileStatus {
  int64_t size = 0;
  LocalTime modified;
};

}  // namespace orq::platform
