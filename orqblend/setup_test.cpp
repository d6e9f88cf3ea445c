// File set-up: a wrong extension, missing files, a taken or unreadable
// backup name and an intermediate file that cannot be created all end the
// run before anything on disk changes; under copy the intermediate file is
// built beside the supplemental file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"
#include "testing/fault_env.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::CANCEL;
using test::obj;

// One refused run; `err` is compared with the whole error output, so line ends count too.
struct SetupCase {
  const char* title;
  std::vector<std::string> files;  // made in the directory before the run
  std::vector<std::string> args;
  std::string err;
};

TEST(Setup, FailuresBeforeTheMergeChangeNothing) {
  // Some messages end with a line end after the cancel notice and some, such as those for a taken
  // backup name, stop right at it. The expected texts keep that difference.
  const std::string c = CANCEL;
  const std::string extension =
      "Error: You must specify an extension of either .MAC, .MCR, or .GET\n" + c + "\n";
  // The backup name depends on which file is rewritten: ORQ.MAC goes to ORQMAC.BAK, with the
  // extension folded into the stem so that ORQ files of different kinds do not share a backup,
  // while NEW.GET under -c goes to NEW.BAK.
  const SetupCase cases[] = {
      {"other extension", {"ORQ.MAC", "X.TXT"}, {"x.txt"}, extension},
      {"no full stop", {"ORQ.MAC"}, {"NOEXT"}, extension},
      {"extension after the last full stop only", {"ORQ.MAC"}, {"X.MAC.OLD"}, extension},
      {"a full stop only in the directory", {"ORQ.MAC"}, {"./X"}, extension},
      {"empty name", {"ORQ.MAC"}, {""}, extension},
      {"missing supplemental file, shown upper-cased",
       {"ORQ.MAC"},
       {"missing.mac"},
       "Error: MISSING.MAC not found.\n" + c + "\n"},
      {"missing ORQ file",
       {"NEW.MCR"},
       {"NEW.MCR", "-s"},
       "Error: ORQ.MCR not found in current drive/directory.\n" + c + "\n"},
      {"missing ORQ file under copy",
       {"NEW.GET"},
       {"NEW.GET", "-c", "-o", "A"},
       "Error: ORQ.GET not found in current drive/directory.\n" + c + "\n"},
      {"ORQ backup already present",
       {"ORQ.MAC", "NEW.MAC", "ORQMAC.BAK"},
       {"NEW.MAC"},
       "Error: Could not create ORQMAC.BAK\nA file of that name already exists.\n" + c},
      {"supplemental backup already present under copy",
       {"ORQ.GET", "NEW.GET", "NEW.BAK"},
       {"new.get", "-c", "-o", "A"},
       "Error: Could not create NEW.BAK\nA file of that name already exists.\n" + c},
  };
  for (const SetupCase& k : cases) {
    SCOPED_TRACE(k.title);
    BlendDir d;
    // Each file's object holds the file's own name, so no two files in a case have the same bytes.
    for (const std::string& f : k.files) d.write(f, test::file_of({obj("A", f)}));
    const test::Snapshot before = d.snapshot();
    const test::RunResult r = d.run(k.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(d.snapshot(), before);
  }
}

TEST(Setup, BackupThatCannotBeProbedIsReportedWithTheSystemText) {
  BlendDir d;
  d.write("ORQ.GET", test::file_of({obj("A", "o")}));
  d.write("NEW.GET", test::file_of({obj("A", "n")}));
  const test::Snapshot before = d.snapshot();
  testing::FaultEnv env(platform::default_env());
  env.add_rule(testing::fail_nth(testing::FaultOp::open, 1, EACCES, "ORQGET.BAK"));
  const test::RunResult r = d.run({"NEW.GET"}, &env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "ORQGET.BAK: " + platform::Status::of(EACCES).text() + "\n" + CANCEL);
  EXPECT_EQ(d.snapshot(), before);
}

TEST(Setup, IntermediateFileThatCannotBeCreated) {
  const std::string expected = "Error: Could not create intermediate file.\n" + std::string(CANCEL) + "\n";
  {
    SCOPED_TRACE("a directory holds the name");
    BlendDir d;
    d.write("ORQ.MCR", test::file_of({}));
    d.write("NEW.MCR", test::file_of({}));
    d.dir().make_dir("ORQBLEND.$$$");
    const test::Snapshot before = d.snapshot();
    const test::RunResult r = d.run({"NEW.MCR"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(d.snapshot(), before);
  }
  {
    SCOPED_TRACE("a symbolic link holds the name: it is not followed");
    BlendDir d;
    d.write("ORQ.MCR", test::file_of({}));
    d.write("NEW.MCR", test::file_of({}));
    // The link's target exists, so a create that followed the link would succeed and overwrite
    // VICTIM; the refusal shows that the link itself counts as the taken name.
    d.write("VICTIM", test::file_of({obj("KEEP", "me")}));
    ASSERT_EQ(symlink("VICTIM", (d.dir().path() + "/ORQBLEND.$$$").c_str()), 0);
    const test::Snapshot before = d.snapshot();
    const test::RunResult r = d.run({"NEW.MCR"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(d.snapshot(), before);
  }
}

TEST(Setup, CopyBuildsTheIntermediateFileBesideTheSupplementalFile) {
  // A full disk while writing leaves the intermediate file where it was made.
  // The merged file goes out in one write, which the full disk cuts short.
  BlendDir d;
  // Under -c the roles turn round: far/NEW.GET is the base file that gets rewritten and ORQ.GET in
  // the working directory is the source. Keeping them in different directories shows which one the
  // intermediate file follows.
  d.dir().make_dir("far");
  d.write("ORQ.GET", test::file_of({obj("A", std::string(100, 'a'))}));
  d.write("far/NEW.GET", test::file_of({obj("B", "b")}));
  testing::FaultEnv env(platform::default_env());
  env.add_rule(testing::short_write_nth(1));
  const test::RunResult r = d.run({"far/new.get", "-c", "-o", "A"}, &env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error writing to disk.  Disk is probably full.\n" + std::string(CANCEL));
  EXPECT_TRUE(d.exists("far/ORQBLEND.$$$"));
  EXPECT_FALSE(d.exists("ORQBLEND.$$$"));

  // And a successful copy leaves nothing behind in either directory.
  d.remove("far/ORQBLEND.$$$");
  // Run without the fault environment, so the write now succeeds and both renames take place.
  const test::RunResult ok = d.run({"far/new.get", "-c", "-o", "A"});
  EXPECT_EQ(ok.status, 0);
  // The objects already in the base file come first and the copied one follows: B, then A.
  EXPECT_EQ(d.read("far/NEW.GET"), test::file_of({obj("B", "b"), obj("A", std::string(100, 'a'))}));
  EXPECT_EQ(d.read("far/NEW.BAK"), test::file_of({obj("B", "b")}));
  // The argument was typed in lower case; the messages show the whole path upper-cased, directory
  // included, while the file on disk keeps its own spelling.
  EXPECT_EQ(ok.out, std::string(test::COMPLETED) +
                        "Your original FAR/NEW.GET file has been renamed to FAR/NEW.BAK\n");
  EXPECT_FALSE(d.exists("far/ORQBLEND.$$$"));
  EXPECT_FALSE(d.exists("ORQBLEND.$$$"));
}

}  // namespace
}  // namespace orq::orqblend

namespace orq::orqblend {
namespace {

// The permission bits alone: the mask drops the file type, so a regular file's 0100600 becomes
// 0600. A failed stat gives 0, which matches none of the modes tested, so a missing file fails the
// comparison.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(Setup, MergedFileKeepsTheReplacedFilesPermissions) {
  // Merging into ORQ.MAC (the base file) and copying into NEW.GET (the base
  // file under -c): the rewritten file keeps the mode it had.
  struct Case {
    const char* base;
    std::vector<std::string> args;
    mode_t mode;
  };
  // ORQ.MAC is tried with two modes because a fixed mode given to each new file could match one of
  // them by chance, but not both.
  const Case cases[] = {
      {"ORQ.MAC", {"NEW.MAC"}, 0600},
      {"ORQ.MAC", {"NEW.MAC"}, 0640},
      {"NEW.GET", {"NEW.GET", "-c", "-o", "A"}, 0600},
  };
  for (const Case& c : cases) {
    BlendDir d;
    // A key set is malformed unless its last definition ends in a zero byte, and these runs do
    // read the sets, so the .MAC bodies are a single zero. The names A and B differ, so the merge
    // needs no precedence switch.
    d.write("ORQ.MAC", test::file_of({obj("A", std::string(1, '\0'))}));
    d.write("NEW.MAC", test::file_of({obj("B", std::string(1, '\0'))}));
    d.write("ORQ.GET", test::file_of({obj("A", "a")}));
    d.write("NEW.GET", test::file_of({obj("B", "b")}));
    const std::string base = d.dir().file(c.base);
    // Set with chmod after the file is written, so the umask has no say in the starting mode.
    ASSERT_EQ(::chmod(base.c_str(), c.mode), 0);
    const test::RunResult r = d.run(c.args);
    ASSERT_EQ(r.status, 0) << c.base << r.err;
    // By now the path names the merged file, renamed from the intermediate name, and the file that
    // was given the mode is the backup. Equal modes therefore mean that the mode was carried over
    // to a new file.
    EXPECT_EQ(mode_of(base), c.mode) << c.base;
  }
}

}  // namespace
}  // namespace orq::orqblend
