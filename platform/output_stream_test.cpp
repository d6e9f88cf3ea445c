// The output stream's own duty beyond writing: a standard stream tied to it
// is untied when it goes, so the flush of the standard streams at exit
// never reaches a stream that is gone.
#include "platform/output_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>

namespace orq::platform {
namespace {

TEST(OutputStream, UntiesTheStandardStreamsTiedToItWhenItGoes) {
  std::ostream* const cerr_tie = std::cerr.tie();
  std::ostream* const clog_tie = std::clog.tie();
  {
    OutputStream out(STDOUT_FILENO);
    std::cerr.tie(&out);
    std::clog.tie(&out);
  }
  EXPECT_EQ(std::cerr.tie(), nullptr);
  EXPECT_EQ(std::clog.tie(), nullptr);
  // A tie to another stream is left as it is.
  std::cerr.tie(&std::cout);
  { OutputStream out(STDOUT_FILENO); }
  EXPECT_EQ(std::cerr.tie(), &std::cout);
  std::cerr.tie(cerr_tie);
  std::clog.tie(clog_tie);
}

}  // namespace
}  // namespace orq::platform
