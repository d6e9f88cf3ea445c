// Rename without replacing (see posix_rename.h).
#include "platform/posix_rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace orq::platform {

Status rename_by_link(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return Status::from_errno();
  if (::unlink(from.c_str()) != 0) {
    Status failed = Status::from_errno();
    ::unlink(to.c_str());
    return failed;
  }
  return Status::success();
}

Status rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return Status::success();
  }
  // EINVAL: the file system does not know the flag; ENOSYS: nor the kernel.
  if (errno == EINVAL || errno == ENOSYS) return rename_by_link(from, to);
  return Status::from_errno();
}

}  // namespace orq::platform
