// The designer started without a terminal (standard streams are pipes): a
// launch the host program got wrong still ends with internal error 3500's
// status; a right launch says that it has no terminal and ends with its own
// status, which no other ending shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/designer/help.h"
#include "testing/child_process.h"

namespace orq::gdn {
namespace {

TEST(NoTerminal, LaunchCheckComesBeforeTheTerminal) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{}, 3500 & 0xFF, "orqgdn: internal error 3500\n"},
      {{"/gdn", "/tmp/"}, 3500 & 0xFF, "orqgdn: internal error 3500\n"},
      {{"/GDN", "/tmp/", "x"}, 3500 & 0xFF, "orqgdn: internal error 3500\n"},
      {{"/GDN", "/tmp/"}, NO_TERMINAL_STATUS, "orqgdn: no usable terminal: Inappropriate ioctl for device\n"},
  };
  for (const Case& c : cases) {
    const testing::ChildResult r = testing::run_program(testing::bin_path("orqgdn"), c.args, {});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, c.status) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace orq::gdn
