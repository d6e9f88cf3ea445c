// BASEMEND whose standard output cannot be written (/dev/full, closed, a
// pipe without a reader): the update is not stopped by it. It completes
// exactly as a run with a working output does (the same files, byte for
// byte, no marker left, the log entry appended), and then the run ends with
// status 1 and the loss on the standard error stream.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "basemend/sample/sample_textbases.h"
#include "testing/child_process.h"
#include "testing/lost_output_run.h"
#include "testing/scratch_dir.h"

namespace orq::basemend {
namespace {

// Every file of the directory but the log, whose entry holds the times of
// the run.
std::map<std::string, std::vector<uint8_t>> files_but_log(const testing::ScratchDir& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const std::string& name : dir.list()) {
    if (name != "BASEMEND.LOG") files[name] = dir.read_file(name).value_or(std::vector<uint8_t>{});
  }
  return files;
}

TEST(LostOutput, TheUpdateCompletesAndTheRunFails) {
  const sample::SamplePair pair = sample::make_sample("PROJECTS", 40, 10);
  testing::ScratchDir reference;
  pair.target.write(reference.path());
  pair.supplemental.write_supplemental(reference.path());
  testing::RunOptions options;
  options.working_dir = reference.path();
  options.env_set["TEMP"] = reference.path() + "/";
  const testing::ChildResult normal = testing::run_program("basemend", {"projects"}, options);
  ASSERT_EQ(normal.exit_status, 0) << normal.err;
  ASSERT_NE(normal.out.find("Textbase PROJECTS has been updated.\n"), std::string::npos);

  for (const testing::LostOutputCase& lost : testing::LOST_OUTPUT_CASES) {
    SCOPED_TRACE(lost.name);
    testing::ScratchDir dir;
    pair.target.write(dir.path());
    pair.supplemental.write_supplemental(dir.path());
    const testing::LostOutputResult r =
        testing::run_losing_output("basemend", {"projects"}, lost.way, dir.path());
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, std::string("basemend: output lost: standard output: ") + lost.reason + "\n");
    EXPECT_EQ(files_but_log(dir), files_but_log(reference));
    EXPECT_FALSE(dir.exists("PROJECTS.$00")) << "the update did not finish";
    EXPECT_TRUE(dir.exists("BASEMEND.LOG"));
  }
}

// A failure of the update itself keeps its own report and status; the lost
// output is reported after it.
TEST(LostOutput, AFailedRunKeepsItsReport) {
  testing::ScratchDir dir;
  const testing::LostOutputResult r =
      testing::run_losing_output("basemend", {"missing"}, testing::LostOutput::full_device, dir.path());
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("Error: Cannot open target textbase file.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(r.err.rfind("basemend: ")),
            "basemend: output lost: standard output: No space left on device\n");
}

}  // namespace
}  // namespace orq::basemend
