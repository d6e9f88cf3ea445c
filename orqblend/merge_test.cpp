// Merging: for each operation and precedence, a small pair of files, the
// exact bytes of the merged file, the exact report, the backup and the
// untouched source; then the clashes that make a merge fail.
#include "orqblend/merge.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::CANCEL;
using test::COMPLETED;
using test::obj;
using test::Obj;
using test::set;
using testing::extended_key;
using testing::special_key;

// One row of the table below. The test derives the names of the base, source and backup files from
// `args`, so a row gives only contents and expected text.
struct MergeCase {
  const char* title;
  // Handed to the run as written, so a row may use lower case or switches with trailing text such
  // as "-sfoo". The element at index 0 must be the file name, because the test takes the extension
  // from it.
  std::vector<std::string> args;  // the supplemental file name first
  std::vector<Obj> orq;
  std::optional<std::vector<Obj>> supplemental;  // nullopt: no such file
  // Compared as bytes, so the order and spelling of the objects count as much as their contents.
  std::vector<Obj> merged;                       // the new base file
  std::string report;                            // between completion and backup lines
};

// Takes the last three characters: "NEW.GET" has seven, so substr(4) gives "GET". The name must
// have at least three characters, or the subtraction wraps round and substr throws.
std::string ext_of(const std::string& name) { return name.substr(name.size() - 3); }


// Fits only merges whose base is ORQ.GET. With -c the two file names change places in the text, so
// those rows spell it out in full. A row appends one tab-indented name per line and then an empty
// line.
const std::string NOT_MERGED_GET =
    "However some of the objects in NEW.GET\n"
    "were not added because ORQ.GET already contained\n"
    "an object of the same name.\n\n"
    "Those objects not merged were:\n\n";
const std::string REPLACED_GET =
    "However, some of the objects in ORQ.GET were\n"
    "replaced by objects of the same name which were in\n"
    "NEW.GET.\n\n"
    "Those objects which were replaced were:\n\n";

// Each row runs the program once on its own pair of files and checks the exit status, both output
// streams, and the files left behind.
TEST(Merge, OperationsAndPrecedence) {
  // The merged contents keep the base file's order, with source-only objects after them in source
  // order. Spelling differs by list: with -s the base's "A" is replaced by the source's "a", so
  // the merged file holds "a" while the report says "A". A renamed object is reported under the
  // source's spelling, as "memo" is in the row without switches. Reports follow base order too:
  // the source order MEMO, Z, a still gives A before MEMO.
  const MergeCase cases[] = {
      {"templates without switches: starred copy right after the base object, source-only "
       "objects at the end, names matched without regard to case",
       {"new.get"},
       {obj("MEMO", "orq memo"), obj("LETTER", "orq letter")},
       {{obj("NOTE", "new note"), obj("memo", "new memo")}},
       {obj("MEMO", "orq memo"), obj("memo*", "new memo"), obj("LETTER", "orq letter"),
        obj("NOTE", "new note")},
       "However some of the objects copied from NEW.GET\n"
       "were renamed by appending a `*' to their original names\n"
       "in order to avoid conflict with existing objects of the\n"
       "same name in ORQ.GET.\n\n"
       "Those objects renamed were:\n\n\tmemo\n\n"},
      {"an object named memo* does not block the starred name MEMO*",
       {"NEW.GET"},
       {obj("MEMO", "o"), obj("memo*", "old star")},
       {{obj("MEMO", "n")}},
       {obj("MEMO", "o"), obj("MEMO*", "n"), obj("memo*", "old star")},
       "However some of the objects copied from NEW.GET\n"
       "were renamed by appending a `*' to their original names\n"
       "in order to avoid conflict with existing objects of the\n"
       "same name in ORQ.GET.\n\n"
       "Those objects renamed were:\n\n\tMEMO\n\n"},
      {"-i keeps the ORQ file's objects and lists them as not merged, in base order",
       {"NEW.GET", "-i"},
       {obj("A", "orq a"), obj("MEMO", "orq memo")},
       {{obj("MEMO", "new memo"), obj("Z", "new z"), obj("a", "new a")}},
       {obj("A", "orq a"), obj("MEMO", "orq memo"), obj("Z", "new z")},
       NOT_MERGED_GET + "\tA\n\tMEMO\n\n"},
      {"-s takes the supplemental file's objects and lists them as replaced",
       {"NEW.GET", "-sfoo"},
       {obj("A", "orq a"), obj("MEMO", "orq memo"), obj("KEEP", "k")},
       {{obj("MEMO", "new memo"), obj("Z", "new z"), obj("a", "new a")}},
       {obj("a", "new a"), obj("MEMO", "new memo"), obj("KEEP", "k"), obj("Z", "new z")},
       REPLACED_GET + "\tA\n\tMEMO\n\n"},
      {"-a: named objects from the supplemental file, unnamed ones silently kept, source-only "
       "unnamed ones left out",
       {"NEW.GET", "-a", "-o", "x"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       {{obj("X", "new x"), obj("Y", "new y"), obj("Z", "new z"), obj("x", "second x")}},
       {obj("X", "new x"), obj("Y", "orq y")},
       ""},
      {"-a with -i decides the unnamed shared object by precedence and reports it",
       {"NEW.GET", "-a", "-i", "-o", "X", "W"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       {{obj("X", "new x"), obj("Y", "new y"), obj("W", "new w")}},
       {obj("X", "new x"), obj("Y", "orq y"), obj("W", "new w")},
       NOT_MERGED_GET + "\tY\n\n"},
      {"-a with -s",
       {"NEW.GET", "-a", "-s", "-o", "X"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       {{obj("X", "new x"), obj("Y", "new y")}},
       {obj("X", "new x"), obj("Y", "new y")},
       REPLACED_GET + "\tY\n\n"},
      {"-x: named objects keep the ORQ version, unnamed take the supplemental one, named "
       "source-only objects are left out",
       {"NEW.MCR", "-x", "-o", "X", "z", "NOWHERE"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       {{obj("X", "new x"), obj("Y", "new y"), obj("Z", "new z"), obj("W", "new w")}},
       {obj("X", "orq x"), obj("Y", "new y"), obj("W", "new w")},
       ""},
      {"-c into an existing file: named from the ORQ file, unnamed shared keep the "
       "supplemental file's own, unnamed ORQ-only left out",
       {"NEW.GET", "-c", "-o", "X", "Q"},
       {obj("X", "orq x"), obj("Y", "orq y"), obj("Q", "orq q"), obj("R", "orq r")},
       {{obj("X", "new x"), obj("Y", "new y"), obj("P", "new p")}},
       {obj("X", "orq x"), obj("Y", "new y"), obj("P", "new p"), obj("Q", "orq q")},
       ""},
      {"-c with -i: the supplemental file's object is replaced from the ORQ file",
       {"NEW.GET", "-c", "-i", "-o", "X"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       {{obj("Y", "new y")}},
       {obj("Y", "orq y"), obj("X", "orq x")},
       "However, some of the objects in NEW.GET were\n"
       "replaced by objects of the same name which were in\n"
       "ORQ.GET.\n\n"
       "Those objects which were replaced were:\n\n\tY\n\n"},
      {"-c with -s: the supplemental file keeps its object",
       {"NEW.GET", "-c", "-s", "-o", "X"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       {{obj("Y", "new y")}},
       {obj("Y", "new y"), obj("X", "orq x")},
       "However some of the objects in ORQ.GET\n"
       "were not added because NEW.GET already contained\n"
       "an object of the same name.\n\n"
       "Those objects not merged were:\n\n\tY\n\n"},
      {"-c into a file that does not exist: only the named objects, no backup",
       {"NEW.GET", "-c", "-o", "X"},
       {obj("X", "orq x"), obj("Y", "orq y")},
       std::nullopt,
       {obj("X", "orq x")},
       ""},
      {"several source objects of one name: each base object is paired with the first",
       {"NEW.GET", "-s"},
       {obj("M", "orq 1"), obj("K", "k"), obj("m", "orq 2")},
       {{obj("M", "first"), obj("M", "second")}},
       {obj("M", "first"), obj("K", "k"), obj("M", "first")},
       REPLACED_GET + "\tM\n\tm\n\n"},
      {"empty files",
       {"NEW.MCR"},
       {},
       {{}},
       {},
       ""},
      {"keystroke macro sets binding different keys become one set under the source's "
       "spelling, source definitions first; an empty source set takes the base set's alone",
       {"NEW.MAC"},
       {set("EDIT", {{extended_key(60), {'x'}}, {0x01, {}}}), set("EMPTY", {{'q', {'r'}}})},
       {{set("Edit", {{'a', {special_key(6)}}, {extended_key(61), {}}}), set("EMPTY", {}),
         set("NEW", {{'n', {}}})}},
       {set("Edit", {{'a', {special_key(6)}}, {extended_key(61), {}}, {extended_key(60), {'x'}},
                     {0x01, {}}}),
        set("EMPTY", {{'q', {'r'}}}), set("NEW", {{'n', {}}})},
       ""},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Declared inside the loop so that each row gets its own object and no row depends on the
    // files of an earlier one.
    BlendDir d;
    // The files are written and looked up in upper case even when the argument is not: the row
    // that passes "new.get" expects NEW.GET both on disk and in the report.
    const std::string supplemental = test::upper_for_test(c.args[0]);
    const std::string ext = ext_of(supplemental);
    // With -c the direction turns round: the supplemental file becomes the base, which is
    // rewritten, and the ORQ file the source, which must stay as it is. Every later check uses
    // `base` and `source`, so it holds for both directions.
    const bool copy = std::find(c.args.begin(), c.args.end(), "-c") != c.args.end();
    const std::string orq_name = "ORQ." + ext;
    const std::string base = copy ? supplemental : orq_name;
    const std::string source = copy ? orq_name : supplemental;
    // The two directions name their backups differently. With -c the extension is replaced, the
    // dot being kept by cutting three characters: NEW.GET gives NEW.BAK. Otherwise the extension
    // moves into the stem: ORQ.GET gives ORQGET.BAK.
    const std::string backup =
        copy ? supplemental.substr(0, supplemental.size() - 3) + "BAK" : "ORQ" + ext + ".BAK";
    d.write(orq_name, test::file_of(c.orq));
    if (c.supplemental) d.write(supplemental, test::file_of(*c.supplemental));
    // Must come after both writes and before the run, since it is the reference for the source's
    // bytes, the backup's bytes and the number of files.
    const test::Snapshot before = d.snapshot();
    // False just where -c names a file that does not exist yet. There is then no original to
    // rename, so neither a backup line nor a backup file is expected.
    const bool backed_up = before.count(base) != 0;

    const test::RunResult r = d.run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The order is part of the check: completion text, then the row's report, then the backup line
    // if there is one.
    std::string expected_out = COMPLETED + c.report;
    if (backed_up) expected_out += "Your original " + base + " file has been renamed to " + backup + "\n";
    EXPECT_EQ(r.out, expected_out);
    EXPECT_EQ(d.read(base), test::file_of(c.merged));
    // The source must be in the earlier snapshot, so a row may use nullopt for the supplemental
    // file only together with -c, where the ORQ file is the source.
    EXPECT_EQ(d.read(source), before.at(source));
    test::Snapshot after = d.snapshot();
    if (backed_up) {
      // The backup has to hold the base file's bytes from before the merge, not the merged ones.
      EXPECT_EQ(after[backup], before.at(base));
    } else {
      EXPECT_FALSE(d.exists(backup));
    }
    // Catches stray files such as an intermediate file left behind. Two files and a backup make 2
    // + 1 + 0 = 3; a -c merge into a new file starts with one and ends with 1 + 0 + 1 = 2.
    EXPECT_EQ(after.size(), before.size() + (backed_up ? 1 : 0) + (c.supplemental ? 0 : 1));
  }
}

// These rows have no switches, so the ORQ file is the base and no precedence is there to settle a
// clash.
struct ClashCase {
  const char* title;
  std::string supplemental;
  std::vector<Obj> orq;
  std::vector<Obj> source;
  // Lines are separated by line ends but the last has none, because the test adds it when it
  // builds the expected output.
  std::string same_name_list;
};

TEST(Merge, UnresolvedClashesFailAndChangeNothing) {
  // Appending `*' to these 255 characters would make 256, one more than the row below expects to
  // fit.
  const std::string long_name(255, 'L');
  // Sets are listed in base order, but the keys within a set follow the source. Base set A defines
  // ^A, 'x', ^A and source set a defines ^A, another key, 'x', so ^A appears twice, once for each
  // base definition, before 'x'. The BIG row uses different keys in the two files, so no key
  // clashes and the 12000 joined definitions fail on length alone; its line therefore names the
  // set without a key.
  const ClashCase cases[] = {
      {"two sets binding F1",
       "NEW.MAC",
       {set("EDIT", {{extended_key(60), {'o'}}})},
       {set("EDIT", {{extended_key(60), {'n'}}})},
       "\tSet: EDIT \tKey: F1"},
      {"every clashing key of every set, in base order, labelled with the source set's name; a "
       "set without clashes does not hide them",
       "NEW.MAC",
       {set("B", {{'b', {}}}), set("OK", {{'k', {}}}), set("A", {{0x01, {}}, {'x', {}}, {0x01, {}}})},
       {set("a", {{0x01, {}}, {special_key(9), {}}, {'x', {}}}), set("ok", {{'j', {}}}),
        set("b", {{'b', {}}})},
       "\tSet: b \tKey: 'b'\n\tSet: a \tKey: ^A\n\tSet: a \tKey: ^A\n\tSet: a \tKey: 'x'"},
      {"the base file already holds the starred name",
       "NEW.GET",
       {obj("MEMO", "o"), obj("MEMO*", "star")},
       {obj("MEMO", "n")},
       "\tMEMO"},
      {"the source file holds the starred name",
       "NEW.MCR",
       {obj("MEMO", "o"), obj("OTHER", "x")},
       {obj("memo*", "star"), obj("memo", "n"), obj("other", "y")},
       "\tmemo"},
      {"a starred name too long for a name field",
       "NEW.GET",
       {obj(long_name, "o")},
       {obj(long_name, "n")},
       "\t" + long_name},
      {"a joined set too long for an object",
       "NEW.MAC",
       {set("BIG", std::vector<testing::KeyDef>(6000, testing::KeyDef{'a', {'b'}}))},
       {set("BIG", std::vector<testing::KeyDef>(6000, testing::KeyDef{'c', {'d'}}))},
       "\tBIG"},
  };
  for (const ClashCase& c : cases) {
    SCOPED_TRACE(c.title);
    BlendDir d;
    const std::string orq_name = "ORQ." + ext_of(c.supplemental);
    d.write(orq_name, test::file_of(c.orq));
    d.write(c.supplemental, test::file_of(c.source));
    const test::Snapshot before = d.snapshot();
    // Only the file name is passed: -i or -s would decide same-name objects by precedence instead
    // of renaming them.
    const test::RunResult r = d.run({c.supplemental});
    EXPECT_EQ(r.status, 1);
    // The list goes to standard output and only the cancel text to standard error, so the two
    // streams are checked apart.
    EXPECT_EQ(r.out, "Both the " + c.supplemental + " and the " + orq_name +
                         " files\ncontain objects with the same name:\n\n" + c.same_name_list +
                         "\n");
    EXPECT_EQ(r.err, CANCEL);
    // Compares the whole directory, which covers both inputs and also rules out a backup or a
    // leftover intermediate file.
    EXPECT_EQ(d.snapshot(), before);
  }
}

}  // namespace
}  // namespace orq::orqblend
