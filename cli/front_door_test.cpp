// The front door of every user program, run as the built programs: the
// list of them is the build's own (<build>/user_programs.txt, written from
// the top-level CMakeLists.txt), so a program added there is checked here
// too. --help and --version answer with status 0 and create nothing; the
// bare program gives its usage status; output that cannot be written is
// reported with its reason and a failing status; and the long options
// count only as the one whole argument, every other command line keeping
// the meaning the DOS program gave it.
#include "cli/front_door.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cli/version.h"
#include "testing/child_process.h"
#include "testing/lost_output_run.h"
#include "testing/scratch_dir.h"

namespace orq::cli {
namespace {

struct UserProgram {
  std::string name;
  int usage_status = -1;  // with no argument at all
};

std::vector<UserProgram> user_programs() {
  std::vector<UserProgram> programs;
  const char* list = std::getenv("ORQ_USER_PROGRAMS");
  if (list == nullptr) return programs;
  std::ifstream in(list);
  UserProgram p;
  while (in >> p.name >> p.usage_status) programs.push_back(p);
  return programs;
}

testing::RunOptions in_dir(const testing::ScratchDir& dir) {
  testing::RunOptions options;
  options.working_dir = dir.path();
  // Without a terminal, so that no program can start screen work.
  options.env_set["TMPDIR"] = dir.path();
  return options;
}

TEST(FrontDoor, EveryUserProgramAnswersHelpAndVersion) {
  const std::vector<UserProgram> programs = user_programs();
  ASSERT_FALSE(programs.empty()) << "ORQ_USER_PROGRAMS names no list of programs";
  for (const UserProgram& p : programs) {
    SCOPED_TRACE(p.name);
    testing::ScratchDir dir;
    const testing::ChildResult help = testing::run_program(p.name, {"--help"}, in_dir(dir));
    ASSERT_TRUE(help.started);
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + p.name + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("man " + p.name + "\n"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const testing::ChildResult version = testing::run_program(p.name, {"--version"}, in_dir(dir));
    EXPECT_EQ(version.exit_status, 0);
    const std::string first_line = p.name + " (ORQ utilities) " + PROJECT_VERSION + "\n";
    EXPECT_EQ(version.out.substr(0, first_line.size()), first_line);
    EXPECT_GT(version.out.size(), first_line.size()) << "no line on the DOS program";
    EXPECT_EQ(version.err, "");

    const testing::ChildResult bare = testing::run_program(p.name, {}, in_dir(dir));
    EXPECT_EQ(bare.exit_status, p.usage_status) << bare.out << bare.err;
    EXPECT_EQ(dir.list(), std::vector<std::string>{}) << "a file was created";
  }
}

TEST(FrontDoor, LostOutputIsReportedWithItsReason) {
  const std::vector<UserProgram> programs = user_programs();
  ASSERT_FALSE(programs.empty());
  for (const UserProgram& p : programs) {
    for (const testing::LostOutputCase& lost : testing::LOST_OUTPUT_CASES) {
      for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(p.name + " " + option + " to " + lost.name);
        const testing::LostOutputResult r = testing::run_losing_output(p.name, {option}, lost.way);
        EXPECT_NE(r.exit_status, 0);
        EXPECT_LT(r.exit_status, 128) << "ended by a signal";
        EXPECT_EQ(r.err, p.name + ": output lost: standard output: " + lost.reason + "\n");
      }
    }
  }
}

struct DosMeaningCase {
  const char* program;
  std::vector<std::string> args;
  int status;
  std::string out_part;  // found in the standard output
  std::string err_part;  // found in the standard error stream
};

// Only the one whole argument is a long option; these command lines mean
// what they meant to the DOS program (or, for the launcher and orqtb, which
// have none, are refused: orqtb with its usage on the standard error stream).
TEST(FrontDoor, LongOptionsCountOnlyAsTheOneWholeArgument) {
  const std::string basemend_usage = "    BASEMEND [<drive>:][<path>]<target textbase name>\n";
  const std::string termlist_usage = "    TERMLIST <textbase> <textfile>\n";
  const DosMeaningCase cases[] = {
      {"basemend", {"--helpx"}, 1, basemend_usage, ""},
      {"basemend", {"-help"}, 1, basemend_usage, ""},
      {"basemend", {"--help", "PROJECTS"}, 1, basemend_usage, ""},
      {"basemend", {"/?"}, 1, basemend_usage, ""},
      {"termlist", {"--helpx"}, 1, termlist_usage, ""},
      {"termlist", {"--version", "a", "b"}, 1, termlist_usage, ""},
      {"orqblend", {"--helpx"}, 1, "", "Error: Unrecognized switch --helpx\n"},
      {"orqblend", {"X.MAC", "--help"}, 1, "", "Error: Unrecognized switch --help\n"},
      {"orqblend", {"?"}, 0, "\tORQBLEND <supplemental file path and name>.<MAC, MCR, or GET>\n", ""},
      {"orqgdn", {"--helpx"}, 3500 & 0xFF, "", "orqgdn: internal error 3500\n"},
      {"orqgdn", {"/GDN", "--help"}, 3, "", "orqgdn: no usable terminal"},
      {"gdnlaunch", {"--helpx"}, 2, "", "gdnlaunch: unknown option --helpx\n"},
      {"gdnlaunch", {"--help", "LETTER"}, 2, "", "gdnlaunch: --help takes no other argument\n"},
      {"orqtb", {"--helpx"}, 2, "", "       orqtb check [--json] TEXTBASE\n"},
      {"orqtb", {"dump", "--help"}, 2, "", "       orqtb check [--json] TEXTBASE\n"},
      {"orqtb", {"--version", "check"}, 2, "", "       orqtb check [--json] TEXTBASE\n"},
  };
  for (const DosMeaningCase& c : cases) {
    std::string line = c.program;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    testing::ScratchDir dir;
    const testing::ChildResult r = testing::run_program(c.program, c.args, in_dir(dir));
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_NE(r.out.find(c.out_part), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Usage: "), std::string::npos) << "the Linux help was printed";
    EXPECT_EQ(dir.list(), std::vector<std::string>{}) << "a file was created";
  }
}

TEST(FrontDoor, RequestsAreRecognisedWhole) {
  struct Case {
    std::vector<std::string> args;
    Request request;
  };
  const Case cases[] = {
      {{"--help"}, Request::help},       {{"--version"}, Request::version},
      {{}, Request::none},               {{"--help", "--help"}, Request::none},
      {{"--help="}, Request::none},      {{"--hel"}, Request::none},
      {{"-h"}, Request::none},           {{"--HELP"}, Request::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(front_door_request(c.args), c.request) << (c.args.empty() ? "" : c.args[0]);
  }
}

}  // namespace
}  // namespace orq::cli
