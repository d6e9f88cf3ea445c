// Command line: the settings each argument form gives, every argument error
// with its exact text and the instructions line, and that a refused command
// line touches no file.
#include "orqblend/command_line.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::obj;

// One row pairs an argument list with every setting it must produce. The tables fill the fields by
// position, so a change of field order has to be made in the rows too.
struct SettingsCase {
  std::vector<std::string> args;
  std::string file;
  Precedence precedence;
  Operation operation;
  bool list;
  std::vector<std::string> objects;
};

TEST(CommandLine, SwitchFormsAndObjectList) {
  // The rows mix "-" with "/" and upper with lower case. In "-ifoo" the letters after the i change
  // nothing, so it gives the same precedence as "-i". After -o, a lone "/" or "?" is an object
  // name. A switch inside the list does not end it: b, B, -i, c gives the three names b, B, c,
  // with b and B both kept although they differ only in case.
  const SettingsCase cases[] = {
      {{"x.mac"}, "x.mac", Precedence::none, Operation::none, false, {}},
      {{"X.MAC", "/L"}, "X.MAC", Precedence::none, Operation::none, true, {}},
      {{"-ifoo", "X.MAC"}, "X.MAC", Precedence::orq_file, Operation::none, false, {}},
      {{"X.GET", "/S"}, "X.GET", Precedence::supplemental_file, Operation::none, false, {}},
      {{"/home/me/NEW.MCR", "-A", "-O", "b", "B", "-i", "c"},
       "/home/me/NEW.MCR",
       Precedence::orq_file,
       Operation::add,
       false,
       {"b", "B", "c"}},
      {{"N.MAC", "-x", "-o", "/", "-l"}, "N.MAC", Precedence::none, Operation::except, true, {"/"}},
      {{"N.MAC", "-c", "-o", "?"}, "N.MAC", Precedence::none, Operation::copy, false, {"?"}},
  };
  for (const SettingsCase& c : cases) {
    // Uses the first argument as the label, so a row needs at least one.
    SCOPED_TRACE(c.args[0] + " ... (" + std::to_string(c.args.size()) + " arguments)");
    const CommandLine cl = parse_command_line(c.args);
    EXPECT_FALSE(cl.usage);
    EXPECT_TRUE(cl.settings.has_supplemental);
    EXPECT_EQ(cl.settings.supplemental_name, c.file);
    EXPECT_EQ(cl.settings.precedence, c.precedence);
    EXPECT_EQ(cl.settings.operation, c.operation);
    EXPECT_EQ(cl.settings.list, c.list);
    EXPECT_EQ(cl.settings.objects, c.objects);
  }
}

// Both the number of arguments and the first character decide: "?help" alone asks for usage, "?"
// followed by a second argument does not, and "/?" begins with a slash and is read as a switch.
TEST(CommandLine, UsageOnlyForNoArgumentOrOneQuestionMark) {
  EXPECT_TRUE(parse_command_line({}).usage);
  EXPECT_TRUE(parse_command_line({"?"}).usage);
  EXPECT_TRUE(parse_command_line({"?help"}).usage);
  EXPECT_FALSE(parse_command_line({"?", "X.MAC"}).usage);
  EXPECT_FALSE(parse_command_line({"/?"}).usage);
}

TEST(CommandLine, UsageTextThroughTheProgram) {
  const std::string usage =
      "This utility program combines two valid ORQ keystroke macro files, two valid\n"
      "ORQ named macro files, or two valid ORQ guided entry template files into one.\n\n"
      "The original ORQ file must be located in the current default drive and\n"
      "directory, and must be called ORQ.MAC (for keystroke macros), ORQ.MCR (for\n"
      "named macros), or ORQ.GET (for guided entry templates).  The supplemental\n"
      "file must contain objects of the same type (keystroke macro, named macro, or\n"
      "template), and have the corresponding file extension (.MAC, .MCR. or .GET).\n"
      "The resultant merged file will replace the current ORQ.MAC, ORQ.MCR, or\n"
      "ORQ.GET file in the current default drive and directory.\n\n"
      "To run this program, use the following DOS command line:\n\n"
      "\tORQBLEND <supplemental file path and name>.<MAC, MCR, or GET>\n\n"
      "optionally adding one or more of the following arguments:\n\n"
      "\t-i : ORQ file takes precedence\n"
      "\t-s : supplemental file takes precedence\n"
      "\t-l : list contents of file\n"
      "\t-a -o <object_list> : add named objects only\n"
      "\t-c -o <object_list> : copy named objects into supplemental file\n"
      "\t-x -o <object_list> : merge all except named objects\n";
  // The directory stays empty, so the usage text has to appear without any macro file to open.
  BlendDir d;
  // The first element spells out its type because the loop cannot deduce one from bare braces such
  // as {"?"}.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"?"}, {"?x.mac"}}) {
    const test::RunResult r = d.run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, usage);
  }
}

TEST(CommandLine, BannerIsAnEmptyLineThenTitleNoticeAndVersion) {
  // getline yields no extra element for a final line end, so the count of four is the same with or
  // without it; the last check therefore looks at the final character itself.
  std::istringstream lines(test::banner_text());
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // Stops the test here on a wrong count, since the indexing below needs four elements.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "");
  // The title and the notice only have to be present; their wording is left open, unlike the
  // version line.
  EXPECT_FALSE(got[1].empty());
  EXPECT_FALSE(got[2].empty());
  EXPECT_EQ(got[3], "Version 2.0a");
  EXPECT_EQ(test::banner_text().back(), '\n');
}

struct ErrorCase {
  std::vector<std::string> args;
  std::string err;
};

// The error lines followed by the instructions line.
std::string with_instructions(std::string errors) {
  // The leading line end leaves an empty line after the last error, so the text passed in must
  // already end its own line.
  errors += "\nFor instructions, run orqblend '?' or orqblend --help\n";
  return errors;
}

TEST(CommandLine, ArgumentErrorsPrintTheirTextsAndChangeNothing) {
  // Errors met while reading come first, then the checks on the whole line in a fixed order. In
  // the last row -s clashes with -i and -z is unknown; only afterwards come the absent file name,
  // the absent list for -a, and -l beside other switches. In "-a -o X.MAC" the name is taken as an
  // object, which leaves no input file. Repeating -i counts as a clash just like -i with -s.
  const ErrorCase cases[] = {
      {{"X.MAC", "-i", "-s"}, with_instructions("Error: Only one -i or -s switch may be used.\n")},
      {{"X.MAC", "-i", "-i"}, with_instructions("Error: Only one -i or -s switch may be used.\n")},
      {{"X.MAC", "-a", "-x", "-o", "A"},
       with_instructions("Error: Only one of -c, -a or -x may be used.\n")},
      {{"X.MAC", "-o", "A", "-a"}, with_instructions("Error: -o requires previous -c, -a or -x.\n")},
      {{"X.MAC", "-q"}, with_instructions("Error: Unrecognized switch -q\n")},
      {{"X.MAC", "-"}, with_instructions("Error: Unrecognized switch -\n")},
      {{"X.MAC", "/?"}, with_instructions("Error: Unrecognized switch /?\n")},
      {{"X.MAC", "Y.MAC"}, with_instructions("Error: Illegal argument Y.MAC\n")},
      {{"?", "X.MAC"}, with_instructions("Error: Illegal argument X.MAC\n")},
      {{"-i"}, with_instructions("Error: No input filename specified.\n")},
      {{"-a", "-o", "X.MAC"}, with_instructions("Error: No input filename specified.\n")},
      {{"X.MAC", "-c"}, with_instructions("Error: Selected option requires object list.\n")},
      {{"X.MAC", "-x", "-o"}, with_instructions("Error: Selected option requires object list.\n")},
      {{"X.MAC", "-l", "-i"}, with_instructions("Error: -l option cannot be used with other options.\n")},
      {{"X.MAC", "-a", "-o", "A", "-L"},
       with_instructions("Error: -l option cannot be used with other options.\n")},
      {{"-i", "-s", "-z", "-l", "-a"},
       with_instructions("Error: Only one -i or -s switch may be used.\n"
       "Error: Unrecognized switch -z\n"
       "Error: No input filename specified.\n"
       "Error: Selected option requires object list.\n"
       "Error: -l option cannot be used with other options.\n")},
  };
  // Both inputs exist and share object A, so a run that wrongly went on would have something to
  // merge and the snapshot would show it. Y.MAC exists too, so its refusal cannot come from a
  // missing file.
  BlendDir d;
  d.write("ORQ.MAC", test::file_of({obj("A", "orq")}));
  d.write("X.MAC", test::file_of({obj("A", "x")}));
  d.write("Y.MAC", test::file_of({}));
  // Taken once for all rows: each run must leave the directory as it was for the next.
  const test::Snapshot before = d.snapshot();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.err);
    const test::RunResult r = d.run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(d.snapshot(), before);
  }
}

// Appends N0 up to N(count-1) behind the given arguments, so a count of 129 ends with N128. The
// names differ, so the limit is tested without duplicates.
std::vector<std::string> with_names(std::vector<std::string> args, size_t count) {
  for (size_t i = 0; i < count; ++i) args.push_back(std::string("N").append(std::to_string(i)));
  return args;
}

TEST(CommandLine, ObjectListHoldsAtMost128Names) {
  // The last count that fits: 128 names are all kept, with neither an error nor the overflow flag.
  const CommandLine full = parse_command_line(with_names({"X.MAC", "-a", "-o"}, 128));
  EXPECT_FALSE(full.object_list_overflow);
  EXPECT_TRUE(full.errors.empty());
  EXPECT_EQ(full.settings.objects.size(), 128u);

  // No input file is written here. A run that went past the overflow to open files would add its
  // own message and fail the exact comparison.
  BlendDir d;
  struct {
    std::vector<std::string> args;
    std::string err;
  } const overflows[] = {
      {with_names({"X.MAC", "-a", "-o"}, 129), "Internal object list error.\n"},
      // Errors found before the 129th name are printed; the later ones and
      // the instructions line are not.
      {with_names({"X.MAC", "-q", "-a", "-o"}, 129),
       "Error: Unrecognized switch -q\nInternal object list error.\n"},
      {[] {
         // The names always go last, so -z has to be added afterwards to stand behind the 129th.
         // Its absence from the expected text shows that reading stopped before it.
         auto a = with_names({"X.MAC", "-a", "-o"}, 129);
         a.push_back("-z");
         return a;
       }(),
       "Internal object list error.\n"},
  };
  for (const auto& c : overflows) {
    const test::RunResult r = d.run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    // Shows that the refused run created nothing, not even an intermediate file.
    EXPECT_TRUE(d.dir().list().empty());
  }
}

}  // namespace
}  // namespace orq::orqblend
