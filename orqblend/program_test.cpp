// The built orqblend program as a child process: arguments from argv, the
// current directory as the home of the ORQ file, both output streams and
// the exit status.
#include <string>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"
#include "testing/child_process.h"
#include "testing/lost_output_run.h"
#include "testing/scratch_dir.h"

namespace orq::orqblend {
namespace {

using test::obj;

// Runs a whole merge in which the source's memo clashes with the base's MEMO by case only, and /S
// settles the clash in the source's favour.
TEST(Program, MergesWithAnAbsolutePathAndASlashSwitch) {
  testing::ScratchDir dir;
  dir.make_dir("in");
  dir.write_file("ORQ.GET", test::file_of({obj("MEMO", "orq"), obj("B", "b")}));
  dir.write_file("in/new.get", test::file_of({obj("memo", "new")}));
  testing::RunOptions opts;
  // The program opens ORQ.GET by its bare name, so the child must start in the scratch directory
  // to find it.
  opts.working_dir = dir.path();
  const std::string supplemental = dir.path() + "/in/new.get";
  const testing::ChildResult r = testing::run_program("orqblend", {supplemental, "/S"}, opts);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, "");
  // The run upper-cases the supplemental name, directories included, before reporting it, so the
  // expected text needs the whole path in capitals although the file was written as in/new.get.
  const std::string upper = test::upper_for_test(supplemental);
  EXPECT_EQ(r.out, test::banner_text() + test::COMPLETED +
                       "However, some of the objects in ORQ.GET were\n"
                       "replaced by objects of the same name which were in\n" +
                       upper + ".\n\nThose objects which were replaced were:\n\n\tMEMO\n\n"
                       "Your original ORQ.GET file has been renamed to ORQGET.BAK\n");
  // The replacement takes the position and the source's spelling: memo stands where MEMO was, and
  // B, which has no clash, follows unchanged.
  EXPECT_EQ(dir.read_file("ORQ.GET"), test::file_of({obj("memo", "new"), obj("B", "b")}));
  EXPECT_EQ(dir.read_file("ORQGET.BAK"), test::file_of({obj("MEMO", "orq"), obj("B", "b")}));
  EXPECT_FALSE(dir.exists("ORQBLEND.$$$"));
}

TEST(Program, ErrorsGoToTheErrorStreamWithStatusOne) {
  testing::ScratchDir dir;
  testing::RunOptions opts;
  opts.working_dir = dir.path();
  const testing::ChildResult r = testing::run_program("orqblend", {"X.MAC", "-w"}, opts);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, test::banner_text());
  EXPECT_EQ(r.err, "Error: Unrecognized switch -w\n\nFor instructions, run orqblend '?' or orqblend --help\n");
  const testing::ChildResult usage = testing::run_program("orqblend", {}, opts);
  EXPECT_EQ(usage.exit_status, 0);
  EXPECT_EQ(usage.out.substr(0, test::banner_text().size() + 20),
            test::banner_text() + "This utility program");
}

// Output that cannot be written fails the run (status 1, the reason on the
// standard error stream); a merge is still carried out to its end.
TEST(Program, LostOutputFailsTheRunButNotTheMerge) {
  const std::vector<uint8_t> orq = test::file_of({obj("MEMO", "orq")});
  const std::vector<uint8_t> supplemental = test::file_of({obj("NOTE", "new")});
  for (const testing::LostOutputCase& lost : testing::LOST_OUTPUT_CASES) {
    for (const bool list : {true, false}) {
      SCOPED_TRACE(std::string(lost.name) + (list ? ", listing" : ", merge"));
      testing::ScratchDir dir;
      dir.write_file("ORQ.GET", orq);
      dir.write_file("NEW.GET", supplemental);
      const std::vector<std::string> args =
          list ? std::vector<std::string>{"NEW.GET", "-l"} : std::vector<std::string>{"NEW.GET"};
      const testing::LostOutputResult r = testing::run_losing_output("orqblend", args, lost.way, dir.path());
      EXPECT_EQ(r.exit_status, 1);
      EXPECT_EQ(r.err, std::string("orqblend: output lost: standard output: ") + lost.reason + "\n");
      if (list) {
        EXPECT_EQ(dir.read_file("ORQ.GET"), orq);
        EXPECT_FALSE(dir.exists("ORQGET.BAK"));
      } else {
        EXPECT_EQ(dir.read_file("ORQ.GET"), test::file_of({obj("MEMO", "orq"), obj("NOTE", "new")}));
        EXPECT_EQ(dir.read_file("ORQGET.BAK"), orq);
      }
      EXPECT_FALSE(dir.exists("ORQBLEND.$$$"));
    }
  }
}

}  // namespace
// Under a file-size limit (ulimit -f) the write past it fails like a full
// disk instead of SIGXFSZ ending the program: the failure is reported and
// the ORQ file is left as it was.
TEST(Program, FileSizeLimitIsAFullDiskAndChangesNothing) {
  testing::ScratchDir dir;
  const std::string body(3000, 'x');
  const std::vector<uint8_t> orq = test::file_of({obj("MEMO", body)});
  dir.write_file("ORQ.GET", orq);
  dir.write_file("NEW.GET", test::file_of({obj("NOTE", body)}));
  testing::RunOptions opts;
  opts.working_dir = dir.path();
  opts.file_size_limit = 4096;
  const testing::ChildResult r = testing::run_program("orqblend", {"NEW.GET"}, opts);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE((r.out + r.err).find("Disk is probably full"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(dir.read_file("ORQ.GET"), orq);
  EXPECT_FALSE(dir.exists("ORQGET.BAK"));
}

}  // namespace orq::orqblend
