// OutputStream: an std::ostream over an open descriptor (the standard
// output) that remembers the first write that failed, with its reason, so
// that a program can report lost output instead of ending as if everything
// had been printed. After a failure the rest of the output is dropped (the
// stream is bad), and the program goes on with its work.
//
// The stream keeps its own buffer: line by line when the descriptor is a
// terminal (what is printed shows at once), otherwise in blocks, written
// out when the buffer fills, on flush() and by finish().
//
// A descriptor that is closed when the stream is made counts as failed from
// the start (EBADF), and /dev/null takes its number, so that no file the
// program opens later can get that number and receive the output.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>

#include "platform/status.h"

namespace orq::platform {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);

  // The first failed write (ok when every write so far succeeded).
  const Status& failure() const { return failure_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes out what the buffer holds; false once any write has failed.
  bool drain();

  int fd_;
  bool line_buffered_;
  Status failure_;
  std::array<char, 8192> buffer_{};
};

class OutputStream : public std::ostream {
 public:
  explicit OutputStream(int fd);
  // The standard streams tied to this one (std::cerr.tie(&out) in the
  // programs' main) are untied first: they are flushed at exit, after a
  // stream made in main is gone.
  ~OutputStream() override;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Writes out what is buffered; returns the first failure of the whole
  // run (ok when nothing was lost).
  Status finish();

 private:
  DescriptorBuffer buffer_;
};

}  // namespace orq::platform
