// Command-line rule, base path and the name builders.
#include "basemend/names.h"

#include <gtest/gtest.h>

namespace orq::basemend {
namespace {

// Checks the string functions for names with tables of inputs and expected results, needing no
// files or environment. A mismatch does not end a test, because EXPECT_EQ lets the loop go on to
// the remaining rows.
TEST(Names, UsageRequestRule) {
  struct Case {
    std::vector<std::string> args;
    bool usage;
  };
  const Case cases[] = {
      {{}, true},
      {{"A", "B"}, true},
      {{"/?"}, true},
      {{"/L"}, true},
      {{"-x"}, true},
      {{"-"}, true},
      {{"?"}, true},
      {{"?PROJ"}, true},
      {{"/"}, false},  // "/" alone is a path
      {{"/data/tb/PROJECTS"}, false},
      {{"/ab"}, false},
      {{"PROJECTS"}, false},
      {{"C:\\ORQ\\PROJ"}, false},
  };
  for (const Case& c : cases) {
    // The row without arguments has no args[0] to print, hence the substitute text.
    EXPECT_EQ(is_usage_request(c.args), c.usage) << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

TEST(Names, BasePathDropsOnlyTheFinalExtension) {
  // Of two extensions only the last goes, and dots in a directory part stay. In "..\\DATA\\PROJ"
  // the scan from the end meets a backslash before any dot.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\ORQ\\TEXTBASE\\PROJECTS", "C:\\ORQ\\TEXTBASE\\PROJECTS"},
      {"C:\\ORQ\\TEXTBASE\\PROJECTS.ORQ", "C:\\ORQ\\TEXTBASE\\PROJECTS"},
      {"PROJECTS.TIX", "PROJECTS"},
      {"..\\DATA\\PROJ", "..\\DATA\\PROJ"},
      {"C:\\V1.0\\PROJECTS", "C:\\V1.0\\PROJECTS"},
      {"/data/v1.0/PROJECTS", "/data/v1.0/PROJECTS"},
      {"/data/v1.0/PROJECTS.A.B", "/data/v1.0/PROJECTS.A"},
      {"PROJ.", "PROJ"},
  };
  for (const auto& [argument, base] : cases) EXPECT_EQ(base_path(argument), base) << argument;
  // The function supplies the dot, so the extension is passed without one.
  EXPECT_EQ(name_with_extension("C:\\ORQ\\PROJECTS", "ORQ"), "C:\\ORQ\\PROJECTS.ORQ");
}

TEST(Names, DirectoryPrefixKeepsTheSeparatorAndAddsNone) {
  // The second column is the prefix with the file name already joined. In "a:\\b/c" the later
  // separator decides, whichever kind it is, and the colon plays no part.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\TMP\\", "C:\\TMP\\BASEMEND.$$$"},
      {"C:\\TMP", "C:\\BASEMEND.$$$"},
      {"C:TMP", "C:BASEMEND.$$$"},
      {"TMP", "BASEMEND.$$$"},
      {"", "BASEMEND.$$$"},
      {"/tmp/work/", "/tmp/work/BASEMEND.$$$"},
      {"/tmp/work", "/tmp/BASEMEND.$$$"},
      {"a:\\b/c", "a:\\b/BASEMEND.$$$"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(in_directory_of(path, "BASEMEND.$$$"), name);
}

}  // namespace
}  // namespace orq::basemend
