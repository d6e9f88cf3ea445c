// Whole update runs on textbases built by the fixture library: command
// line, opening refusals with their exact reports, the supplemental
// textbase's places, counts and final message, numbering, refusals that
// must leave the textbase untouched, exhausted memory, and short writes on
// every file kind.
#include "basemend/basemend_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <sstream>

#include "basemend/entry_file.h"
#include "basemend/names.h"
#include "basemend/update_run_fixture.h"
#include "basemend/record_scanner.h"
#include "basemend/reference_translation.h"
#include "basemend/usage.h"
#include "formats/byte_order.h"
#include "testing/fault_env.h"
#include "testing/child_process.h"
#include "testing/memory_file.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::ScratchDir;
using orq::testing::TextbaseBuilder;
using orq::testing::TextSpec;

using FileSet = test_support::DirectoryBytes;

// The extensions of the seven textbase files, for the child-process tests, which read
// tb/PROJECTS.* themselves. The names are upper-case because the lookups here give them exactly as
// the fixture wrote them.
const char* const EXTENSIONS[] = {"ORQ", "KEY", "TKY", "TIX", "TPT", "FTX", "FKY"};

using test_support::NEW;
using test_support::OLD;
using test_support::records_by_key;
using test_support::text;
using Update = test_support::UpdateDir;

// Expected output is built with the program's own print_banner, so a change of the banner's
// wording does not break the exact comparisons of the whole output below.
std::string banner() {
  std::ostringstream out;
  print_banner(out);
  return out.str();
}

// The common starting point: generation 7, with three OLD texts under keys 0x101 to 0x103 and
// numbers 6 to 8. Several tests rely on these numbers: the next free number is 9, and a
// supplemental textbase of generation 2 or 3 counts as an older one. Changing them here shifts
// expectations in those tests.
TextbaseBuilder small_target() {
  TextbaseBuilder target("PROJECTS");
  target.generation(7)
      .add_text(text(0x101, 6, OLD, "same text"))
      .add_text(text(0x102, 7, OLD, "outdated text"))
      .add_text(text(0x103, 8, OLD, "untouched text"));
  return target;
}

// A usage request returns 1 before a Run object exists. The usage text goes to the normal output
// and the error stream stays empty, unlike the failures tested further down.
TEST(BasemendRun, UsageRequests) {
  const std::vector<std::vector<std::string>> requests = {
      {}, {"A", "B"}, {"/?"}, {"-x"}, {"?"}, {"/L"}};
  std::ostringstream usage;
  print_usage(usage);
  for (const auto& args : requests) {
    Update u;
    EXPECT_EQ(u.run(args), 1);
    EXPECT_EQ(u.out, banner() + usage.str());
    EXPECT_EQ(u.err, "");
    // The directory holds just the three directories of the fixture, which shows that a usage
    // request leaves neither a lock file nor a work file behind.
    EXPECT_EQ(u.dir.list(), (std::vector<std::string>{"prog", "tb", "tmp"}));
  }
}

// Damages one file at a time, with the others left valid, so the report can come from that one
// file alone. The run must stop with the textbase unchanged.
TEST(BasemendRun, OpeningRefusalsInTheirOrder) {
  struct Case {
    const char* name;
    const char* file;  // extension of the damaged file, or "SUP" for BASEMEND.ORQ
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string reason;  // report text after the name
  };
  // Captures by value: the returned function is stored in the case table and called long after the
  // parameters of set_byte are gone.
  auto set_byte = [](size_t at, uint8_t value) {
    return [=](std::vector<uint8_t>& b) { b[at] = value; };
  };
  // The offsets follow the header that the seven files share. PROJECTS has eight letters at bytes
  // 5 to 12, so bytes 5, 6 and 12 give a name mismatch, while bytes 14 and 17 give a generation
  // mismatch. The header is 18 bytes long, so cutting a file to 17 makes it one byte too short.
  const Case cases[] = {
      {"bad magic", "ORQ", set_byte(1, 'X'), " is not a valid ORQ file"},
      {"text file at version 1.1", "ORQ", set_byte(4, 1), " is from an unknown version of ORQ"},
      {"keyword file at version 2.0", "KEY", set_byte(3, 0), " is from an unknown version of ORQ"},
      {"other textbase", "TKY", set_byte(5, 'Q'), " belongs to another textbase"},
      {"other generation", "TKY", set_byte(14, 8), " from another version of this textbase"},
      {"index of another generation", "TIX", set_byte(17, 1),
       " from another version of this textbase"},
      {"list index magic", "TPT", set_byte(0, 'o'), " is not a valid ORQ file"},
      {"free-space file version", "FTX", set_byte(3, 1), " is from an unknown version of ORQ"},
      {"keyword list free space, other name", "FKY", set_byte(12, 'Z'),
       " belongs to another textbase"},
      {"cut header", "FKY", [](std::vector<uint8_t>& b) { b.resize(17); },
       " is not a valid ORQ file"},
      {"supplemental of another textbase", "SUP", set_byte(6, 'Q'),
       " belongs to another textbase"},
      {"supplemental version", "SUP", set_byte(4, 1), " is from an unknown version of ORQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Update u;
    orq::testing::TextbaseFiles target = small_target().build();
    // Generation 3 is older than the target's 7 and is accepted, so a case that damages a target
    // file cannot fail because of the supplemental textbase.
    std::vector<uint8_t> supplemental = small_target().generation(3).text_file();
    const bool sup = std::string(c.file) == "SUP";
    c.damage(sup ? supplemental : target.files.at(c.file));
    orq::testing::write_textbase_files(u.dir.file("tb"), target);
    orq::testing::write_fixture_file(u.dir.file("prog/BASEMEND.ORQ"), supplemental);
    // Taken after the damage was written: the run is compared with the damaged files, not with the
    // intact ones.
    const FileSet before = u.seven_files();

    EXPECT_EQ(u.run(), 1);
    // The supplemental textbase is reported by its bare file name, a target file by the
    // upper-cased path as given on the command line.
    const std::string name = sup ? "BASEMEND.ORQ" : u.shown_base() + "." + c.file;
    EXPECT_EQ(u.err, "Error: " + name + c.reason + ".\n");
    EXPECT_EQ(u.out, banner());
    EXPECT_EQ(u.seven_files(), before);
    // The work file is created after the target and the supplemental textbase have both been
    // opened and checked, so a refusal while opening must not leave one.
    EXPECT_FALSE(u.dir.exists("tmp/BASEMEND.$$$"));
  }
}

// Four faults in three files, one report. It shows two orders at once: KEY is reported before TIX
// and FTX, and within KEY the name is compared before the generation.
TEST(BasemendRun, TheFirstFailingCheckIsReported) {
  Update u;
  orq::testing::TextbaseFiles target = small_target().build();
  target.files.at("TIX")[3] = 9;          // version, but the later file
  // Flipping a bit makes the byte differ from whatever the fixture wrote there, where a fixed
  // value might happen to equal it.
  target.files.at("KEY")[14] ^= 1;        // generation
  target.files.at("KEY")[5] = 'X';        // name: checked before the generation
  target.files.at("FTX")[0] = 'X';        // magic, but the last of the three
  orq::testing::write_textbase_files(u.dir.file("tb"), target);
  u.supplemental(small_target());
  EXPECT_EQ(u.run(), 1);
  EXPECT_EQ(u.err, "Error: " + u.shown_base() + ".KEY belongs to another textbase.\n");
}

// A file that cannot be opened gives two lines, first the file with the system's reason and then
// the program's own error. The reason is taken from platform::Status, so the test does not depend
// on the system's wording.
TEST(BasemendRun, MissingTargetFileNamesTheSystemReason) {
  Update u;
  u.target(small_target());
  u.supplemental(small_target());
  std::filesystem::remove(u.dir.file("tb/PROJECTS.TPT"));
  EXPECT_EQ(u.run(), 1);
  const std::string name = u.shown_base() + ".TPT";
  EXPECT_EQ(u.err, name + ": " + platform::Status::of(ENOENT).text() +
                       "\nError: Cannot open target textbase file.\n");
}

// The supplemental textbase may be older than the target, here 2 against 7. It holds the same
// texts with the same stamps, so nothing is updated, and a run with nothing to do still ends with
// exit code 0.
TEST(BasemendRun, SupplementalFromAnOlderGenerationIsAccepted) {
  Update u;
  u.target(small_target());
  u.supplemental(small_target().generation(2));
  EXPECT_EQ(u.run(), 0) << u.err;
  EXPECT_NE(u.out.find("has not been updated."), std::string::npos);
}

TEST(BasemendRun, SupplementalNotFoundOrUnreadable) {
  {
    Update u;
    u.target(small_target());
    const FileSet before = u.seven_files();
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, "Error: supplemental file BASEMEND.ORQ not found.\n");
    EXPECT_EQ(u.seven_files(), before);
  }
  {
    // Present in the current directory but not readable: the program's
    // directory is not tried.
    Update u;
    u.target(small_target());
    u.supplemental(small_target());
    testing::FaultRule denied;
    denied.op = testing::FaultOp::open;
    denied.error = EACCES;
    denied.path_contains = "BASEMEND.ORQ";
    u.env.add_rule(denied);
    // A refused open is told apart from an absent file: the system's reason and "Cannot open"
    // appear here, where the block above expects "not found".
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, "BASEMEND.ORQ: " + platform::Status::of(EACCES).text() +
                         "\nError: Cannot open supplemental textbase.\n");
  }
}

// The real program in a child process, for what depends on the current
// directory and on other processes.
struct Program {
  ScratchDir dir;
  // Lays out separate directories for the textbase, the current directory, the program and the
  // temporary files. The program is copied into prog because it looks for BASEMEND.ORQ beside its
  // own executable, and a test must be able to put one there without touching the build directory.
  Program() {
    dir.make_dir("tb");
    dir.make_dir("cwd");
    dir.make_dir("prog");
    dir.make_dir("tmp");
    const std::string built = orq::testing::bin_path("basemend");
    if (built.empty()) {
      // A constructor cannot use the ASSERT macros of GoogleTest, so the failure is recorded and
      // the constructor returns early, leaving prog without a program.
      ADD_FAILURE() << "ORQ_BIN_DIR is not set: run the tests through ctest";
      return;
    }
    std::filesystem::copy_file(built, dir.file("prog/basemend"));
    // The copy must be executable by its owner, whatever permissions the copying gave it.
    std::filesystem::permissions(dir.file("prog/basemend"), std::filesystem::perms::owner_all);
  }
  // Runs the copied program once from cwd, with TEMP pointing to tmp so that the work file lands
  // in the scratch directory. The textbase is named in lower case while its files are in upper
  // case, so these runs also pass through the lookup of a case variant.
  orq::testing::ChildResult run() const {
    orq::testing::RunOptions options;
    options.working_dir = dir.file("cwd");
    options.env_set["TEMP"] = dir.file("tmp/");
    return orq::testing::run_program(dir.file("prog/basemend"), {dir.file("tb/projects")},
                                     options);
  }
};

TEST(BasemendProgram, SupplementalInTheCurrentDirectoryComesFirst) {
  Program p;
  small_target().write(p.dir.file("tb"));
  TextbaseBuilder newer("PROJECTS");
  newer.add_text(text(0x102, 3, NEW, "newer text"));
  newer.write_supplemental(p.dir.file("cwd"));
  // One of another textbase in the program's directory would be refused.
  TextbaseBuilder("OTHER").add_text(text(0x102, 3, NEW, "x")).write_supplemental(
      p.dir.file("prog"));
  // Success alone already shows which file was taken, since the one in prog would have ended the
  // run with an error. The count confirms that the text came from cwd.
  orq::testing::ChildResult r = p.run();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("1 text updated from supplementary file.\n"), std::string::npos) << r.out;

  // Without it, the program's directory is used.
  std::filesystem::remove(p.dir.file("cwd/BASEMEND.ORQ"));
  // The target was updated by the first run, but that does not matter here: the refusal comes
  // while the supplemental textbase is being opened, before any text is compared.
  r = p.run();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err, "Error: BASEMEND.ORQ belongs to another textbase.\n");
}

TEST(BasemendProgram, TextbaseInUseByAnotherProcess) {
  Program p;
  small_target().write(p.dir.file("tb"));
  small_target().write_supplemental(p.dir.file("cwd"));
  std::unique_ptr<platform::File> lock;
  // The lock is held by the test process and the program runs as a child, so this covers the
  // exclusion between two real processes.
  ASSERT_TRUE(platform::default_env()
                  .open(p.dir.file("tb/PROJECTS.OR%"), platform::OpenMode::open_or_create, &lock)
                  .ok());
  // Starts as true so that a lock call which leaves it unset fails the assertion below and does
  // not pass for a lock that was obtained.
  bool in_use = true;
  ASSERT_TRUE(lock->try_lock_exclusive(&in_use).ok());
  ASSERT_FALSE(in_use);
  const FileSet before = [&] {
    FileSet set;
    for (const char* ext : EXTENSIONS)
      set[ext] = *p.dir.read_file(std::string("tb/PROJECTS.") + ext);
    return set;
  }();

  orq::testing::ChildResult r = p.run();
  EXPECT_EQ(r.exit_status, 1);
  // A textbase in use is reported on the normal output and leaves the error stream empty, yet the
  // exit code is 1. The path is shown upper-cased although it was typed in lower case.
  EXPECT_EQ(r.out, banner() + "The textbase " + platform::upper_case(p.dir.file("tb/projects")) +
                       " is in use by another person.\n"
                       "Try again when nobody is accessing the textbase.\n");
  EXPECT_EQ(r.err, "");
  for (const char* ext : EXTENSIONS)
    EXPECT_EQ(*p.dir.read_file(std::string("tb/PROJECTS.") + ext), before.at(ext));
  EXPECT_FALSE(p.dir.exists("tmp/BASEMEND.$$$"));

  // Released: the run goes through and the lock file stays.
  lock->close();
  // Closing the handle gives up the lock. The file itself stays on the disk after a successful
  // run, so its mere presence does not mean that the textbase is in use; the lock held on it does.
  r = p.run();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(p.dir.exists("tb/PROJECTS.OR%"));
}

TEST(BasemendProgram, AWorkFileHeldByAnotherRunIsNotShared) {
  Program p;
  small_target().write(p.dir.file("tb"));
  TextbaseBuilder newer("PROJECTS");
  newer.add_text(text(0x102, 3, NEW, "newer text"));
  newer.write_supplemental(p.dir.file("cwd"));
  // Recognisable content of a known length. If the run wrote to the held work file or cut it
  // short, the comparison after the run would show it.
  const std::string busy(280, 'w');
  p.dir.write_file("tmp/BASEMEND.$$$", busy);
  std::unique_ptr<platform::File> other_run;
  ASSERT_TRUE(platform::default_env()
                  .open(p.dir.file("tmp/BASEMEND.$$$"), platform::OpenMode::read_write, &other_run)
                  .ok());
  bool in_use = true;
  ASSERT_TRUE(other_run->try_lock_exclusive(&in_use).ok());

  const orq::testing::ChildResult r = p.run();
  // A work file that is taken does not stop the update: the run has to succeed with another one,
  // leave the held one as it was, and leave no work file beside the textbase.
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(*p.dir.read_text("tmp/BASEMEND.$$$"), busy);
  EXPECT_FALSE(p.dir.exists("tb/BASEMEND.$$$"));
}

// One text for each outcome. 0x101 has an equal stamp and counts as the same in spite of its other
// body, 0x102 has a newer stamp and is replaced, 0x201 and 0x202 are missing in the target and are
// added, and 0x103 is in the target alone and is not touched.
TEST(BasemendRun, SameUpdatedAndNewWithTheirCounts) {
  Update u;
  u.target(small_target());
  TextbaseBuilder supplemental("PROJECTS");
  supplemental.generation(3)
      .add_text(text(0x101, 6, OLD, "same stamp, other body"))
      .add_text(text(0x102, 5, NEW, "newer version"))
      .add_text(text(0x201, 3, NEW, "new text three"))
      .add_text(text(0x202, 2, NEW, "new text two"));
  u.supplemental(supplemental);

  ASSERT_EQ(u.run(), 0) << u.err;
  EXPECT_EQ(u.err, "");
  // The whole output is compared, with the carriage returns that let a counter overwrite itself on
  // the screen. The three result lines add up to the input: 1 updated, 2 new and 1 same make 4.
  EXPECT_EQ(u.out, banner() +
                       "\r1 \r2 \r3 \r4 texts in supplementary file.\n"
                       "\r1 \r2 \r3 texts in target textbase.\n"
                       "\n"
                       "1 \r2 \r3 \r4 \r4 input texts processed:\n"
                       "1 text updated from supplementary file.\n"
                       "2 new texts added to textbase.\n"
                       "1 text same in textbase and supplementary file.\n"
                       "\nTextbase " + u.shown_base() + " has been updated.\n");
  // A successful run removes its work file but leaves the lock file, whose name follows the
  // spelling given on the command line.
  EXPECT_FALSE(u.dir.exists("tmp/BASEMEND.$$$"));
  EXPECT_TRUE(u.dir.exists("tb/" + Update::created("OR%")));

  // New texts are numbered from the end of the text index (9 entries) in
  // the order of their supplemental numbers; the rest keep theirs.
  const auto records = records_by_key(u.seven_files().at("ORQ"));
  EXPECT_EQ(records.at(0x101).number, 6);
  EXPECT_EQ(records.at(0x102).number, 7);
  EXPECT_EQ(records.at(0x103).number, 8);
  // 0x202 has supplemental number 2 and 0x201 has 3, so 0x202 gets 9 and 0x201 gets 10, although
  // 0x201 was added to the fixture first.
  EXPECT_EQ(records.at(0x202).number, 9);
  EXPECT_EQ(records.at(0x201).number, 10);

  // The same supplemental textbase again: nothing is new any more.
  const FileSet after = u.seven_files();
  // The second run must find what the first one wrote: 3 old texts and 2 new ones give 5 in the
  // target, and the four supplemental texts now have matching stamps. The seven files must stay
  // equal byte for byte.
  ASSERT_EQ(u.run(), 0) << u.err;
  EXPECT_EQ(u.out, banner() +
                       "\r1 \r2 \r3 \r4 texts in supplementary file.\n"
                       "\r1 \r2 \r3 \r4 \r5 texts in target textbase.\n"
                       "\n"
                       "1 \r2 \r3 \r4 \r4 input texts processed:\n"
                       "There are no new or altered texts in supplementary file.\n"
                       "\nTextbase " + u.shown_base() + " has not been updated.\n");
  EXPECT_EQ(u.seven_files(), after);
}

TEST(BasemendRun, NewNumbersSkipBytesFEAndFF) {
  Update u;
  TextbaseBuilder target("PROJECTS");
  // An index of 0xFD entries covers the numbers 0 to 0xFC, so the first free number is 0xFD, just
  // below the two byte values that a text number may not contain.
  target.add_text(text(0x101, 6, OLD, "old")).index_entries(0xFD);
  u.target(target);
  TextbaseBuilder supplemental("PROJECTS");
  for (uint16_t n = 1; n <= 3; ++n) supplemental.add_text(text(0x300 + n, n, NEW, "new"));
  u.supplemental(supplemental);
  ASSERT_EQ(u.run(), 0) << u.err;
  const auto records = records_by_key(u.seven_files().at("ORQ"));
  // Three new texts get 0xFD, 0x100 and 0x101. Counting on without a gap would give 0xFE and 0xFF
  // to the second and third, numbers that make record headers no later run could read.
  EXPECT_EQ(records.at(0x301).number, 0xFD);
  EXPECT_EQ(records.at(0x302).number, 0x100);
  EXPECT_EQ(records.at(0x303).number, 0x101);
}

// Refusals that can be known before the textbase changes leave all seven
// files as they were.
TEST(BasemendRun, RefusalsBeforeAnyChange) {
  struct Case {
    const char* name;
    // The builders are adjusted before the files are made; damage then changes the finished bytes,
    // for states that the builder does not produce by itself. It may be empty.
    std::function<void(TextbaseBuilder& target, TextbaseBuilder& supplemental)> build;
    std::function<void(orq::testing::TextbaseFiles&)> damage;
    std::string report;
  };
  const Case cases[] = {
      {"text numbers used up",
       [](TextbaseBuilder& t, TextbaseBuilder& s) {
         // The first free number is 4094, which is 0xFFE, and the one after it is 0xFFF. Their low
         // bytes are 0xFE and 0xFF, so neither can be given to a new text.
         t.index_entries(4094);
         s.add_text(text(0x501, 1, NEW, "a")).add_text(text(0x502, 2, NEW, "b"));
       },
       nullptr, "Textbase full - no more text numbers for the new texts"},
      {"supplemental record longer than a text buffer",
       [](TextbaseBuilder&, TextbaseBuilder& s) {
         s.add_text(text(0x501, 1, NEW, std::string(32767, 'x')));
       },
       nullptr, TEXT_TEXTBASE_ERROR},
      {"matched target record longer than a text buffer",
       [](TextbaseBuilder& t, TextbaseBuilder& s) {
         // The long record sits in the target. It matters because the supplemental textbase has a
         // newer text with the same key, 0x501, whose own record is short.
         t.add_text(text(0x501, 9, OLD, std::string(40000, 'x')));
         s.add_text(text(0x501, 1, NEW, "short"));
       },
       nullptr, TEXT_TEXTBASE_ERROR},
      {"keyword file with a duplicate",
       [](TextbaseBuilder& t, TextbaseBuilder& s) {
         t.add_keyword("Alpha");
         s.add_text(text(0x501, 1, NEW, "new"));
       },
       [](orq::testing::TextbaseFiles& f) {
         std::vector<uint8_t>& key = f.files.at("KEY");
         // "Alpha" takes 8 bytes, five letters and three zeros, and stands at the end of the file.
         // It is copied to a vector of its own first, because a vector may not insert a range
         // taken from itself.
         const std::vector<uint8_t> record(key.end() - 8, key.end());
         key.insert(key.end(), record.begin(), record.end());
       },
       TEXT_TEXTBASE_ERROR},
      {"keyword file ending inside a keyword",
       [](TextbaseBuilder& t, TextbaseBuilder& s) {
         t.add_keyword("Alpha");
         s.add_text(text(0x501, 1, NEW, "new"));
       },
       [](orq::testing::TextbaseFiles& f) {
         std::vector<uint8_t>& key = f.files.at("KEY");
         // Three letters with no zero after them: the file ends before the keyword does.
         key.insert(key.end(), {'B', 'e', 't'});
       },
       TEXT_TEXTBASE_ERROR},
      {"text free-space file longer than 65535 bytes",
       [](TextbaseBuilder&, TextbaseBuilder& s) { s.add_text(text(0x501, 1, NEW, "new")); },
       [](orq::testing::TextbaseFiles& f) { f.files.at("FTX").resize(65536 + 18, 0); },
       TEXT_TEXTBASE_ERROR},
      {"keyword list free-space file longer than 65535 bytes",
       [](TextbaseBuilder&, TextbaseBuilder& s) { s.add_text(text(0x501, 1, NEW, "new")); },
       [](orq::testing::TextbaseFiles& f) { f.files.at("FKY").resize(70000, 0); },
       TEXT_TEXTBASE_ERROR},
      {"keyword file past 65535 units",
       [](TextbaseBuilder& t, TextbaseBuilder& s) {
         // Keywords filling units 6 to 65535, then one at 65536, where the
         // 16-bit keyword numbers end.
         for (uint32_t next = 6; next < 65536;) {
           // A unit is 4 bytes. A keyword of 4 * units - 1 characters and its closing zero fills
           // its units exactly, so the first one, at unit 6, has 3999 characters and takes 4000
           // bytes. After 65 of these, 530 units remain, and the last filler ends right before
           // unit 65536.
           const uint32_t units = std::min<uint32_t>(1000, 65536 - next);
           // The starting unit in the prefix keeps the keywords different from one another; equal
           // ones would be refused as duplicates and hide the limit tested here.
           const std::string prefix = "K" + std::to_string(next);
           t.add_keyword(prefix + std::string(4 * units - 1 - prefix.size(), 'x'));
           next += units;
         }
         t.add_keyword("Last");
         s.add_text(text(0x501, 1, NEW, "new"));
       },
       [](orq::testing::TextbaseFiles& f) {
         // Several cases share the same report, so a wrong fill could pass for another reason. The
         // size proves the layout: 65536 units of 4 bytes, then 8 bytes for "Last" with its zeros.
         // A failed ASSERT leaves just this function, not the test.
         ASSERT_EQ(f.files.at("KEY").size(), 65536u * 4 + 8) << "the fill is off";
       },
       TEXT_TEXTBASE_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Update u;
    TextbaseBuilder target = small_target();
    TextbaseBuilder supplemental("PROJECTS");
    c.build(target, supplemental);
    orq::testing::TextbaseFiles files = target.build();
    if (c.damage) c.damage(files);
    orq::testing::write_textbase_files(u.dir.file("tb"), files);
    u.supplemental(supplemental);
    const FileSet before = u.seven_files();
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, "Error: " + c.report + ".\n");
    EXPECT_EQ(u.seven_files(), before);
    // "input" first appears in the progress line of the reconciliation, so its absence shows that
    // the run stopped before that began.
    EXPECT_EQ(u.out.find("input"), std::string::npos);
    // A fatal error leaves the work file where it is.
    EXPECT_TRUE(u.dir.exists("tmp/BASEMEND.$$$"));
  }
}

// Hands out the text buffers from the free store until call `fail_at`,
// which fails as an exhausted free store does.
class FailingTextBuffers : public TextBufferAllocator {
 public:
  explicit FailingTextBuffers(int fail_at) : fail_at_(fail_at) {}
  // Counts before comparing, so fail_at is 1 for the first buffer and 2 for the second. The run
  // reserves its two buffers one after the other, after the work file has been created and before
  // any scan.
  void reserve(std::vector<uint8_t>& buffer, size_t size) override {
    if (++calls_ == fail_at_) throw std::bad_alloc();
    TextBufferAllocator::reserve(buffer, size);
  }
  int calls() const { return calls_; }

 private:
  int fail_at_;
  int calls_ = 0;
};

// No memory for either text buffer: the report for exhausted memory, exit
// code 1, and the textbase as it was (no marker either).
TEST(BasemendRun, NoMemoryForATextBuffer) {
  for (int fail_at : {1, 2}) {
    SCOPED_TRACE("buffer " + std::to_string(fail_at));
    Update u;
    u.target(small_target());
    TextbaseBuilder supplemental("PROJECTS");
    supplemental.add_text(text(0x102, 1, NEW, "newer")).add_text(text(0x104, 2, NEW, "new"));
    u.supplemental(supplemental);
    const FileSet before = u.seven_files();
    FailingTextBuffers buffers(fail_at);
    EXPECT_EQ(u.run(buffers), 1);
    // The run gave up at the failed call: it did not try again, and with fail_at 1 it did not go
    // on to the second buffer.
    EXPECT_EQ(buffers.calls(), fail_at);
    EXPECT_EQ(u.err, "Error: Internal error - insufficient memory.\n");
    EXPECT_EQ(u.out.find("been updated"), std::string::npos);
    EXPECT_EQ(u.seven_files(), before);
    // The in-progress marker would make later runs refuse the textbase, so a run that changed
    // nothing must not leave one.
    EXPECT_FALSE(u.dir.exists("tb/" + Update::created("$00")));
  }
}

TEST(BasemendRun, ArgumentWithAnExtensionNamesTheSameTextbase) {
  Update u;
  u.target(small_target());
  TextbaseBuilder supplemental("PROJECTS");
  supplemental.add_text(text(0x103, 1, NEW, "newer"));
  u.supplemental(supplemental);
  // The extension does not choose a file; the whole textbase is opened and updated. It does stay
  // in the final message, which shows the argument as typed, in upper case.
  ASSERT_EQ(u.run({u.dir.file("tb/projects.tix")}), 0) << u.err;
  EXPECT_NE(u.out.find("\nTextbase " + u.shown_base() + ".TIX has been updated.\n"),
            std::string::npos);
  // The replaced text keeps its target number 8, not the 1 it has in the supplemental textbase.
  EXPECT_EQ(records_by_key(u.seven_files().at("ORQ")).at(0x103).number, 8);
}

TEST(BasemendRun, InUseOpensNoTextbaseFile) {
  Update u;
  u.target(small_target());
  u.supplemental(small_target());
  std::unique_ptr<platform::File> holder;
  ASSERT_TRUE(platform::default_env()
                  .open(u.dir.file("tb/PROJECTS.OR%"), platform::OpenMode::open_or_create, &holder)
                  .ok());
  bool in_use = true;
  ASSERT_TRUE(holder->try_lock_exclusive(&in_use).ok());
  EXPECT_EQ(u.run(), 1);
  // The one open counted is that of the lock file. The holder was opened through the default
  // environment, so it does not count here, and a second open would mean that a textbase file was
  // touched before the lock was obtained.
  EXPECT_EQ(u.env.count(testing::FaultOp::open), 1);
  EXPECT_NE(u.out.find(" is in use by another person.\n"), std::string::npos);
  EXPECT_EQ(u.err, "");
}

// A run that typed the textbase's name in another case may have made a lock
// file of its own spelling beside this one (projects.OR% and PROJECTS.OR%,
// both created by runs that started together, or one copied in): while
// another run holds that one on the same textbase, the textbase is in use.
// A lock file of a textbase of its own that merely differs in case, or one
// that nobody holds, stops nothing.
TEST(BasemendRun, ALockFileOfAnotherSpellingHeldOnTheSameTextbaseMeansInUse) {
  struct Case {
    const char* what;
    bool held;
    bool own_textbase;  // PROJECTS.* is another textbase than projects.*
    bool in_use;
  };
  const Case cases[] = {
      {"held, same textbase", true, false, true},
      {"not held, same textbase", false, false, false},
      {"held, a textbase of its own", true, true, false},
  };
  TextbaseBuilder supplemental("PROJECTS");
  supplemental.generation(3).add_text(text(0x102, 2, NEW, "newer text"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Update u;
    u.target(small_target());
    u.supplemental(supplemental);
    // The spelling of the textbase that the run is expected to change. Without files of its own,
    // projects resolves to PROJECTS.*; once projects.* exists, the exact match wins and PROJECTS.*
    // must stay as it was.
    std::string updated = "PROJECTS.";
    if (c.own_textbase) {
      for (const char* ext : orq::testing::TEXTBASE_EXTENSIONS)
        u.dir.write_file(std::string("tb/projects.") + ext, *u.dir.read_file(std::string("tb/PROJECTS.") + ext));
      updated = "projects.";
    }
    // Both lock files exist beforehand and are empty. The run takes the one of its own spelling
    // and must still notice whether the other is held.
    u.dir.write_file("tb/projects.OR%", "");
    u.dir.write_file("tb/PROJECTS.OR%", "");
    std::unique_ptr<platform::File> holder;
    ASSERT_TRUE(platform::default_env()
                    .open(u.dir.file("tb/PROJECTS.OR%"), platform::OpenMode::read_only, &holder)
                    .ok());
    bool in_use = true;
    if (c.held) {
      ASSERT_TRUE(holder->try_lock_exclusive(&in_use).ok());
    }
    // Covers more than the seven files of one textbase: a refused run must leave the lock files
    // and a second textbase unchanged too.
    const FileSet before = u.files();

    const int code = u.run();
    if (c.in_use) {
      EXPECT_EQ(code, 1);
      EXPECT_NE(u.out.find(" is in use by another person.\n"), std::string::npos) << u.out;
      EXPECT_EQ(u.err, "");
      EXPECT_EQ(u.files(), before);
      continue;
    }
    EXPECT_EQ(code, 0) << u.err;
    EXPECT_NE(u.out.find(" has been updated.\n"), std::string::npos) << u.out;
    EXPECT_NE(u.dir.read_file("tb/" + updated + "ORQ"), before.at(updated + "ORQ"));
    if (c.own_textbase) {
      EXPECT_EQ(u.dir.read_file("tb/PROJECTS.ORQ"), before.at("PROJECTS.ORQ"));
    }
    // The other lock file is left as it was, and free again.
    holder.reset();
    EXPECT_EQ(u.dir.read_file("tb/PROJECTS.OR%"), std::vector<uint8_t>{});
    ASSERT_TRUE(platform::default_env()
                    .open(u.dir.file("tb/PROJECTS.OR%"), platform::OpenMode::read_only, &holder)
                    .ok());
    // Obtaining the lock through a new handle shows that the finished run did not keep the other
    // spelling's lock file locked.
    EXPECT_TRUE(holder->try_lock_exclusive(&in_use).ok());
    EXPECT_FALSE(in_use);
  }
}

// A short write on each kind of file that an update writes is reported as
// a full disk, and the run ends with exit code 1.
TEST(BasemendRun, ShortWritesOnEveryFileKind) {
  struct Case {
    const char* path_part;
    bool work_file;
  };
  const Case cases[] = {{"PROJECTS.ORQ", false}, {"PROJECTS.KEY", false}, {"PROJECTS.TKY", false},
                        {"PROJECTS.TIX", false}, {"PROJECTS.TPT", false}, {"PROJECTS.FTX", false},
                        {"PROJECTS.FKY", false}, {"BASEMEND.$$$", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path_part);
    Update u;
    // The fixture has to make the update write to each of the seven files, hence the old and new
    // keywords, the entry in the free list, and a text that already has a previous version. If one
    // file were no longer written, its case would fail at the check that the fault has fired.
    TextbaseBuilder target("PROJECTS");
    TextSpec listed = text(0x101, 6, OLD, "old");
    listed.keywords = std::vector<std::string>{"old"};
    target.add_text(listed).list_free_entry(1000, 8);
    TextSpec replaced = text(0x102, 7, OLD, "old two");
    replaced.previous_body = "older two";
    target.add_text(replaced);
    u.target(target);
    TextbaseBuilder supplemental("PROJECTS");
    TextSpec newer = text(0x101, 1, NEW, "newer");
    newer.keywords = std::vector<std::string>{"fresh"};
    supplemental.add_text(newer).add_text(text(0x102, 2, NEW, "newer two"));
    u.supplemental(supplemental);

    testing::FaultRule full;
    full.op = testing::FaultOp::write;
    full.short_write = true;
    full.path_contains = c.path_part;
    u.env.add_rule(full);
    const FileSet before = u.seven_files();
    EXPECT_EQ(u.run(), 1);
    // Without this check a case whose file is not written at all would go unnoticed as a test of
    // short writes.
    EXPECT_TRUE(u.env.fired());
    if (c.work_file) {
      // The work file is written by the scans, before the journal and the marker exist. There is
      // nothing to undo, so the report has no line about a restored textbase.
      EXPECT_EQ(u.err, "Error: No room on disk for work file " + u.dir.file("tmp/") +
                           "BASEMEND.$$$.\n");
    } else {
      // The full disk is found during the update, which is undone.
      EXPECT_EQ(u.err,
                "Error: Error writing to disk - disk may be full.\n"
                "The textbase has been restored to its state before the update.\n");
    }
    // Holds in both situations: with the work file nothing was changed yet, and with a textbase
    // file the undo has put the old bytes back.
    EXPECT_EQ(u.seven_files(), before);
  }
}


// A failed open, read, seek, lock or status call at every point of a run in
// turn: whenever the run stops before the update begins (before the empty
// line that precedes the reconciliation), no file of the textbase has
// changed and the failure was reported.
TEST(BasemendRun, NoTextbaseFileChangesBeforeTheUpdateBegins) {
  const testing::FaultOp ops[] = {testing::FaultOp::open, testing::FaultOp::read,
                                   testing::FaultOp::seek, testing::FaultOp::lock,
                                   testing::FaultOp::stat};
  // Counts the faults that really struck, so that the end of the test can tell a thorough run from
  // an empty one.
  int injected = 0;
  for (testing::FaultOp op : ops) {
    // Has no upper limit of its own. It ends when the rule no longer fires, that is, when nth is
    // larger than the number of such calls in the whole run, so calls added to the program later
    // are covered without a change here.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " call " + std::to_string(nth));
      // Built anew for each fault, since a run whose fault comes late may already have changed the
      // textbase.
      Update u;
      TextbaseBuilder target = small_target();
      TextSpec listed = text(0x104, 9, OLD, "with keywords");
      listed.keywords = std::vector<std::string>{"alpha", "beta"};
      target.add_text(listed);
      u.target(target);
      TextbaseBuilder supplemental("PROJECTS");
      TextSpec newer = listed;
      newer.stamp = NEW;
      newer.keywords = std::vector<std::string>{"alpha", "gamma"};
      supplemental.add_text(newer).add_text(text(0x105, 4, NEW, "new"));
      u.supplemental(supplemental);
      const FileSet before = u.seven_files();
      testing::FaultRule rule;
      rule.op = op;
      rule.nth = nth;
      rule.error = EIO;
      u.env.add_rule(rule);
      const int code = u.run();
      if (!u.env.fired()) break;
      ++injected;
      // The target scan ends its line with a newline, and the update prints an empty line as it
      // begins. Without the two together the update had not started, so the run must have failed
      // and left the files alone. Faults that strike later are counted but not judged here.
      if (u.out.find("target textbase.\n\n") == std::string::npos) {
        EXPECT_EQ(code, 1);
        // An in-progress marker or journal that cannot be created is
        // reported by the system's reason alone.
        const std::string reason = ": " + platform::Status::of(EIO).text() + "\n";
        EXPECT_TRUE(u.err.find("Error: ") != std::string::npos ||
                    u.err == u.shown_base() + ".$00" + reason ||
                    u.err == u.shown_base() + ".$01" + reason)
            << u.err;
        EXPECT_EQ(u.seven_files(), before);
      }
    }
  }
  RecordProperty("injected_faults", injected);
  // If faults stopped firing, the loops would end at their first call and the test would pass
  // without having checked anything.
  EXPECT_GT(injected, 20);
}


// References, keywords and the version chain after a whole run.
TEST(BasemendRun, WrittenTextsCarryTargetNumbers) {
  Update u;
  TextbaseBuilder target = small_target();
  TextSpec old_version = text(0x104, 9, OLD, "old with references");
  // The old version supplies the target numbers for the references in the new one that are not of
  // kind R: d/5 leads to text 8, and T/5 finds no counterpart because the new version has T/6.
  old_version.references = {{'d', 8, 5}, {'T', 6, 5}};
  target.add_text(old_version);
  u.target(target);
  // Gives the test the offset at which the builder placed text 9, needed below to check where the
  // previous version lies.
  const orq::testing::TextbaseFiles built = target.build();

  TextbaseBuilder supplemental("PROJECTS");
  TextSpec newer = text(0x104, 40, NEW, "new with references");
  // In order these become 8 (d/5 taken from the old version), 10 (supplemental text 3 is the new
  // text 0x201), 0 (98 is unknown), 0 (T/6 has no partner) and 6 (supplemental text 41 matches key
  // 0x101).
  newer.references = {{'d', 99, 5}, {'R', 3, 0}, {'R', 98, 0}, {'T', 97, 6}, {'R', 41, 0}};
  newer.keywords = std::vector<std::string>{"!gamma", "delta"};
  supplemental.add_text(text(0x201, 3, NEW, "new text"))
      .add_text(newer)
      .add_text(text(0x101, 41, OLD, "same as target's text 6"));
  u.supplemental(supplemental);
  ASSERT_EQ(u.run(), 0) << u.err;

  const FileSet after = u.seven_files();
  const auto records = records_by_key(after.at("ORQ"));
  const uint16_t new_number = records.at(0x201).number;
  EXPECT_EQ(new_number, 9 + 1);  // the index held entries 0 to 9
  const RecordSummary& written = records.at(0x104);
  EXPECT_EQ(written.number, 9);
  // The copied range ends one byte beyond start + length, so the vector is one byte longer than
  // the length handed to collect_references.
  std::vector<uint8_t> record(after.at("ORQ").begin() + written.start,
                              after.at("ORQ").begin() + written.start + written.length + 1);
  std::vector<uint16_t> numbers;
  const std::optional<std::vector<size_t>> references = collect_references(record, written.length);
  ASSERT_TRUE(references);
  // Each position is that of a reference's tag byte; the 16-bit text number follows directly after
  // it.
  for (size_t tag : *references) {
    uint16_t n = 0;
    formats::get_u16(record, tag + 1, &n);
    numbers.push_back(n);
  }
  // d/5 from the old version, R to the new text, unknown R is 0, T/6 has no
  // partner in the old version, R to a supplemental text mapped to 6.
  EXPECT_EQ(numbers, (std::vector<uint16_t>{8, new_number, 0, 0, 6}));

  // The version chain: the old current version became the previous one.
  const std::vector<uint8_t>& tix = after.at("TIX");
  // Index entries are 16 bytes long and follow the 18-byte header, so the entry of text 9 starts
  // at byte 162.
  const TextIndexEntry entry = decode_text_index_entry(
      std::span<const uint8_t>(tix.data() + 18 + 9 * 16, 16));
  EXPECT_EQ(entry.current_offset, written.start);
  // The old record is not moved: the entry's previous offset points to the place where the fixture
  // had put it, while the new version stands elsewhere.
  EXPECT_EQ(entry.previous_offset, built.placement.at(9).offset);
  EXPECT_EQ(after.at("ORQ")[built.placement.at(9).offset + 1], 0x92);

  // The new keywords were appended in their lookup form.
  const std::vector<uint8_t>& key = after.at("KEY");
  // "!gamma" is stored as "Gamma" and "delta" as "Delta", each with five letters and three zeros,
  // so the two appended keywords are the last 16 bytes. The expected string needs its explicit
  // length, as it would otherwise end at the first zero.
  const std::string tail(key.end() - 16, key.end());
  EXPECT_EQ(tail, std::string("Gamma\0\0\0Delta\0\0\0", 16));
}

}  // namespace
}  // namespace orq::basemend
