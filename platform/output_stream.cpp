// The standard output as a stream that keeps its first failure.
#include "platform/output_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace orq::platform {

namespace {

// Whether `fd` was closed; if so, /dev/null now holds the number.
bool occupy_if_closed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  const int null_fd = ::open("/dev/null", O_WRONLY);
  if (null_fd >= 0 && null_fd != fd) {
    ::dup2(null_fd, fd);
    ::close(null_fd);
  }
  return true;
}

}  // namespace

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd), line_buffered_(::isatty(fd) == 1) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (occupy_if_closed(fd)) failure_ = Status::of(EBADF);
}

bool DescriptorBuffer::drain() {
  const char* next = pbase();
  const char* const end = pptr();
  while (failure_.ok() && next < end) {
    const ssize_t n = ::write(fd_, next, static_cast<size_t>(end - next));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure_ = Status::from_errno();
    } else if (n == 0) {
      failure_ = Status::of(ENOSPC);
    } else {
      next += n;
    }
  }
  // What could not be written is dropped, so a failure is not met again on
  // every later line.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return failure_.ok();
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  if (line_buffered_ && traits_type::to_char_type(ch) == '\n' && !drain()) return traits_type::eof();
  return ch;
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
  if (!failure_.ok()) return 0;
  std::streamsize done = 0;
  while (done < n) {
    if (pptr() == epptr() && !drain()) return done;
    const std::streamsize room = epptr() - pptr();
    const std::streamsize part = n - done < room ? n - done : room;
    std::memcpy(pptr(), s + done, static_cast<size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  // A failure here is kept for finish(); the bytes were taken.
  if (line_buffered_ && std::memchr(s, '\n', static_cast<size_t>(n)) != nullptr) (void)drain();
  return done;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

OutputStream::OutputStream(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

OutputStream::~OutputStream() {
  for (std::ostream* standard : {&std::cout, &std::cerr, &std::clog}) {
    if (standard->tie() == this) standard->tie(nullptr);
  }
}

Status OutputStream::finish() {
  flush();
  return buffer_.failure();
}

}  // namespace orq::platform
