// The real File over a POSIX descriptor (see posix_file.h). Calls that an
// interrupting signal may cut short are retried.
#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/local_time.h"

namespace orq::platform {

PosixFile::~PosixFile() {
  // Skipped after an explicit close, which leaves -1 here. An error at this point is lost, so a
  // caller that needs it calls close first.
  if (fd_ >= 0) ::close(fd_);
}

// May return fewer bytes than asked without being at the end; read_exactly is there for callers
// that need them all.
Status PosixFile::read(void* buf, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) return Status::of(EBADF);
  ssize_t r;
  do {
    r = ::read(fd_, buf, n);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return Status::from_errno();
  *got = static_cast<size_t>(r);
  return Status::success();
}

// Makes a single successful write, which may be partial. A full disk appears here as a plain error
// and is sorted out by write_exactly.
Status PosixFile::write(const void* buf, size_t n, size_t* put) {
  *put = 0;
  if (fd_ < 0) return Status::of(EBADF);
  ssize_t r;
  do {
    r = ::write(fd_, buf, n);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return Status::from_errno();
  *put = static_cast<size_t>(r);
  return Status::success();
}

Status PosixFile::read_at(int64_t offset, void* buf, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) return Status::of(EBADF);
  ssize_t r;
  do {
    r = ::pread(fd_, buf, n, static_cast<off_t>(offset));
  } while (r < 0 && errno == EINTR);
  if (r < 0) return Status::from_errno();
  *got = static_cast<size_t>(r);
  return Status::success();
}

Status PosixFile::write_at(int64_t offset, const void* buf, size_t n, size_t* put) {
  *put = 0;
  if (fd_ < 0) return Status::of(EBADF);
  ssize_t r;
  do {
    r = ::pwrite(fd_, buf, n, static_cast<off_t>(offset));
  } while (r < 0 && errno == EINTR);
  if (r < 0) return Status::from_errno();
  *put = static_cast<size_t>(r);
  return Status::success();
}

Status PosixFile::seek(int64_t offset) {
  if (fd_ < 0) return Status::of(EBADF);
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Status::from_errno();
  return Status::success();
}

Status PosixFile::position(int64_t* offset) {
  if (fd_ < 0) return Status::of(EBADF);
  // Moving by 0 from the current place only reports the position.
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return Status::from_errno();
  *offset = at;
  return Status::success();
}

Status PosixFile::length(int64_t* size) {
  if (fd_ < 0) return Status::of(EBADF);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Status::from_errno();
  *size = st.st_size;
  return Status::success();
}

Status PosixFile::truncate(int64_t size) {
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    // The file position stays where it was, even when it now lies beyond the end.
    r = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Status::from_errno();
  return Status::success();
}

Status PosixFile::sync() {
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    r = ::fsync(fd_);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Status::from_errno();
  return Status::success();
}

Status PosixFile::sync_data() {
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    r = ::fdatasync(fd_);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Status::from_errno();
  return Status::success();
}

Status PosixFile::reserve(int64_t size) {
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    r = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Status::from_errno();
  return Status::success();
}

Status PosixFile::start_writeback(int64_t offset, int64_t size) {
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    r = ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size),
                          SYNC_FILE_RANGE_WRITE);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Status::from_errno();
  return Status::success();
}

Status PosixFile::permissions(uint32_t* mode) {
  if (fd_ < 0) return Status::of(EBADF);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Status::from_errno();
  *mode = static_cast<uint32_t>(st.st_mode) & 07777;
  return Status::success();
}

Status PosixFile::set_permissions(uint32_t mode) {
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    // The mask drops file type bits, so only the range that permissions reports is set.
    r = ::fchmod(fd_, static_cast<mode_t>(mode & 07777));
  } while (r != 0 && errno == EINTR);
  if (r != 0) return Status::from_errno();
  return Status::success();
}

// Success means the call worked, not that the lock was obtained; callers must also look at in_use.
// The lock belongs to the open file description, so asking again through the same handle succeeds.
Status PosixFile::try_lock_exclusive(bool* in_use) {
  *in_use = false;
  if (fd_ < 0) return Status::of(EBADF);
  int r;
  do {
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return Status::success();
  // Another holder is an expected answer and is reported with an ok status.
  if (errno == EWOULDBLOCK) {
    *in_use = true;
    return Status::success();
  }
  return Status::from_errno();
}

Status PosixFile::status(FileStatus* out) {
  if (fd_ < 0) return Status::of(EBADF);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Status::from_errno();
  out->size = st.st_size;
  out->modified = local_time_of(st.st_mtime);
  return Status::success();
}

Status PosixFile::identity(FileId* out) {
  if (fd_ < 0) return Status::of(EBADF);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Status::from_errno();
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  return Status::success();
}

Status PosixFile::close() {
  if (fd_ < 0) return Status::of(EBADF);
  // The descriptor is gone even when close reports an error, so it is
  // never retried.
  int r = ::close(fd_);
  fd_ = -1;
  // An interrupted close counts as success because the handle is finished either way.
  if (r != 0 && errno != EINTR) return Status::from_errno();
  return Status::success();
}

namespace {

Status not_regular() { return Status::with_text(ERROR_NOT_REGULAR, "Not a regular file"); }

}  // namespace

Status open_posix_file(const std::string& path, int flags, std::unique_ptr<File>* out,
                       bool regular_only) {
  out->reset();
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking open for writing.
    Status failed = Status::from_errno();
    struct stat st;
    if (failed.error == ENXIO && regular_only && ::lstat(path.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode)) {
      return not_regular();
    }
    return failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    Status failed = Status::from_errno();
    ::close(fd);
    return failed;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Status::of(EISDIR);
  }
  if (regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_regular();
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    Status failed = Status::from_errno();
    ::close(fd);
    return failed;
  }
  *out = std::make_unique<PosixFile>(fd);
  return Status::success();
}

}  // namespace orq::platform
