// Tests of DOS-style names: wildcard matching, separators and the
// resolution of spelled paths against the entries that exist.
#include "platform/dos_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/env.h"
#include "testing/scratch_dir.h"

namespace orq::platform {
namespace {

TEST(WildcardMatch, QuestionMarkIsExactlyOneCharacterAndLettersIgnoreCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"TB.$??", "TB.$00", true},     {"TB.$??", "tb.$1a", true},
      {"tb.$??", "TB.$1A", true},     {"TB.$??", "TB.$0", false},
      {"TB.$??", "TB.$000", false},   {"TB._??", "TB.$00", false},
      {"TB._??", "TB._AB", true},     {"TB.$??", "TX.$00", false},
      {"?", "", false},               {"", "", true},
      // Only A-Z fold; other bytes must be equal.
      {"\xC3\xA9", "\xC3\x89", false}, {"[", "{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match);
  }
}

TEST(UpperCase, TouchesOnlyAsciiLetters) {
  EXPECT_EQ(upper_case("c:\\orq\\proj-1.orq"), "C:\\ORQ\\PROJ-1.ORQ");
  EXPECT_EQ(upper_case("\xe4z{`"), "\xe4Z{`");
}

TEST(Separators, BackslashBecomesSlash) {
  EXPECT_EQ(to_system_separators("A\\B/C\\"), "A/B/C/");
  EXPECT_EQ(to_system_separators("plain"), "plain");
}

TEST(ResolveDosPath, PicksTheEntryAsDosWould) {
  struct Case {
    std::vector<std::string> entries;  // files; a trailing "/" makes a directory
    std::string spelled;
    std::string resolved;
    int error = 0;  // ERROR_AMBIGUOUS_NAME when several variants and none as spelled
  };
  const std::vector<Case> cases = {
      {{"PROJECTS.ORQ"}, "projects.orq", "PROJECTS.ORQ"},
      {{"projects.orq"}, "PROJECTS.ORQ", "projects.orq"},
      // An exact match wins over another case variant.
      {{"abc", "ABC"}, "abc", "abc"},
      {{"abc", "ABC"}, "ABC", "ABC"},
      // Otherwise the one variant; several are refused, not guessed (the
      // rest of the path is kept as spelled).
      {{"aBc", "Abc", "ABc"}, "abc", "abc", ERROR_AMBIGUOUS_NAME},
      {{"abc", "ABC"}, "Abc", "Abc", ERROR_AMBIGUOUS_NAME},
      {{"SUB/", "sub/"}, "sub/New", "sub/New"},
      {{"SUB/", "sub/"}, "Sub/New", "Sub/New", ERROR_AMBIGUOUS_NAME},
      {{"Data/", "DATA/", "Data/tb.orq", "DATA/TB.ORQ"}, "Data/TB.ORQ", "Data/tb.orq"},
      {{"tb.orq", "TB.ORQ", "tb.ix1"}, "tb.IX1", "tb.ix1"},
      // Both separators, every component matched.
      {{"Sub/", "Sub/File.txt"}, "SUB\\FILE.TXT", "Sub/File.txt"},
      {{"Sub/", "Sub/File.txt"}, "sub/file.txt", "Sub/File.txt"},
      {{"Sub/", "Sub/Deep/", "Sub/Deep/x"}, "SUB\\deep/X", "Sub/Deep/x"},
      {{"Sub/", "Sub/File.txt"}, "SUB//FILE.TXT", "Sub//File.txt"},
      // A new name keeps its spelling; its directory part is resolved.
      {{"Sub/"}, "SUB/New.Txt", "Sub/New.Txt"},
      {{}, "none/X", "none/X"},
      // Letters outside A-Z are not folded.
      {{"\xC3\xA9"}, "\xC3\x89", "\xC3\x89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelled);
    testing::ScratchDir dir;
    for (const std::string& e : c.entries) {
      if (e.back() == '/') {
        dir.make_dir(e.substr(0, e.size() - 1));
      } else {
        dir.write_file(e, e);
      }
    }
    std::string resolved;
    const Status s = resolve_dos_path(dir.path() + "/" + c.spelled, &resolved);
    EXPECT_EQ(s.error, c.error);
    EXPECT_EQ(resolved, dir.path() + "/" + c.resolved);
    EXPECT_EQ(resolve_dos_path(dir.path() + "/" + c.spelled), dir.path() + "/" + c.resolved);
  }
}

TEST(ResolveDosPath, RelativePathsResolveAgainstTheWorkingDirectory) {
  testing::ScratchDir dir;
  dir.make_dir("Data");
  dir.write_file("Data/Tb.Orq", "x");
  char old[4096];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::string resolved = resolve_dos_path("DATA\\TB.ORQ");
  std::string fresh = resolve_dos_path("data\\NEW");
  ASSERT_EQ(::chdir(old), 0);
  EXPECT_EQ(resolved, "Data/Tb.Orq");
  EXPECT_EQ(fresh, "Data/NEW");
}

TEST(ResolveDosPath, AnAmbiguousNameIsRefusedWithTheMatchesNamed) {
  testing::ScratchDir dir;
  dir.write_file("tb.orq", "a");
  dir.write_file("TB.ORQ", "b");
  std::string resolved;
  const Status s = resolve_dos_path(dir.file("Tb.Orq"), &resolved);
  EXPECT_EQ(s.error, ERROR_AMBIGUOUS_NAME);
  EXPECT_EQ(s.text(), "Name matches several files: " + dir.file("TB.ORQ") + ", " + dir.file("tb.orq"));
}

}  // namespace
}  // namespace orq::platform
