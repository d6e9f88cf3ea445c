// orqtb whose standard output cannot be written (/dev/full, closed, a pipe
// without a reader): every run that had something to print ends with
// status 2 and the loss on the standard error stream, a check that found
// violations too, so that a script never reads 0 or 1 over a listing that
// is not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/lost_output_run.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::orqtb {
namespace {

TEST(OrqtbLostOutput, EveryRunEndsWith2AndTheReason) {
  orq::testing::ScratchDir dir;
  orq::testing::TextSpec text;
  text.key1 = 0x101;
  text.number = 1;
  text.body = "a text";
  orq::testing::TextbaseBuilder("TB").add_text(text).write(dir.path());
  orq::testing::TextbaseBuilder("TM").add_text(text).write(dir.path());
  // The marker of an unfinished update: a violation for check.
  dir.write_file("TM.$00", std::string("ORQ\x01\x01", 5));

  struct Case {
    std::vector<std::string> args;
    int status;  // with an output that takes everything
  };
  const Case cases[] = {
      {{"dump", "TB"}, 0},
      {{"dump", "--json", "TB"}, 0},
      {{"dump", "--supplemental", "TB.ORQ"}, 0},
      {{"check", "TB"}, 0},
      {{"check", "--json", "TM"}, 1},
      {{"check", "TM"}, 1},
  };
  for (const Case& c : cases) {
    std::string shown = "orqtb";
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    orq::testing::RunOptions options;
    options.working_dir = dir.path();
    const orq::testing::ChildResult normal = orq::testing::run_program("orqtb", c.args, options);
    ASSERT_EQ(normal.exit_status, c.status) << normal.err;
    ASSERT_FALSE(normal.out.empty());
    for (const orq::testing::LostOutputCase& lost : orq::testing::LOST_OUTPUT_CASES) {
      SCOPED_TRACE(lost.name);
      const orq::testing::LostOutputResult r =
          orq::testing::run_losing_output("orqtb", c.args, lost.way, dir.path());
      EXPECT_EQ(r.exit_status, 2);
      EXPECT_EQ(r.err, std::string("orqtb: output lost: standard output: ") + lost.reason + "\n");
    }
  }
}

// A file that cannot be read keeps its own report and status, and nothing
// printed means nothing lost on a full disk.
TEST(OrqtbLostOutput, AnUnreadableFileKeepsItsReport) {
  orq::testing::ScratchDir dir;
  const orq::testing::LostOutputResult r = orq::testing::run_losing_output(
      "orqtb", {"check", "MISSING"}, orq::testing::LostOutput::full_device, dir.path());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err, "orqtb: MISSING.ORQ: No such file or directory\n");
}

}  // namespace
}  // namespace orq::orqtb
