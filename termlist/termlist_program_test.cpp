// The built program as a child process with its standard output redirected:
// the output holds exactly the printed texts (the three blanks after each
// display start included, no screen work), the bells are bytes in it, and
// nothing goes to the standard error stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "termlist/messages.h"
#include "testing/child_process.h"
#include "testing/keyword_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::termlist {
namespace {

// Run in a session of its own, so the program has no controlling terminal
// and cannot touch the screen of whoever runs the tests.
testing::ChildResult run_termlist(const testing::ScratchDir& dir,
                                  const std::vector<std::string>& args) {
  const std::string program = testing::bin_path("termlist");
  testing::RunOptions options;
  options.working_dir = dir.path();
  const char* setsid = "/usr/bin/setsid";
  if (access(setsid, X_OK) != 0) return testing::run_program(program, args, options);
  std::vector<std::string> wrapped = {"-w", program};
  wrapped.insert(wrapped.end(), args.begin(), args.end());
  return testing::run_program(setsid, wrapped, options);
}

struct ProgramCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string output;               // after the banner
  std::optional<std::string> list;  // "out.lst" afterwards
};

TEST(TermlistProgram, RedirectedOutputHoldsOnlyTheTexts) {
  ASSERT_FALSE(testing::bin_path("termlist").empty()) << "ORQ_BIN_DIR is not set";
  const ProgramCase cases[] = {
      {"a listing",
       {"proj", "out.lst"},
       0,
       "\n\tSearching for keywords in textbase PROJ . . .\n\n"
       "\tSorting keywords. . .    % completed.\n\n"
       "\tSaving sorted keywords. . .    % complete.\n"
       "\tThe 3 keywords were written to text file OUT.LST.\n",
       "a\r\nB\r\nc\r\n"},
      {"a failure with bells",
       {"none", "out.lst"},
       1,
       "Error:\t\a\aORQ Keyword file NONE.KEY not found.\n"
       "\tPlease re-check the path and textbase name and try again.\n" +
           usage_text(),
       std::nullopt},
  };
  for (const ProgramCase& c : cases) {
    testing::ScratchDir dir;
    dir.write_file("PROJ.KEY", testing::KeywordFileBuilder().add("c").add("B").add("a").str());
    const testing::ChildResult result = run_termlist(dir, c.args);
    ASSERT_TRUE(result.started) << c.name;
    EXPECT_EQ(result.exit_status, c.status) << c.name;
    EXPECT_EQ(result.out, banner_text() + c.output) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_EQ(dir.read_text("out.lst"), c.list) << c.name;
  }
}

}  // namespace
}  // namespace orq::termlist
