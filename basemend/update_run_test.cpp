// Whole update runs around the change of the textbase: leftover work and
// the in-progress marker, tempsaved texts that follow the update, and the
// update log entry in process and from the real program under a fixed
// locale and time zone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "basemend/record_scanner.h"
#include "basemend/update_run_fixture.h"
#include "formats/undo_journal.h"
#include "testing/child_process.h"
#include "testing/memory_file.h"

namespace orq::basemend {
namespace {

using orq::testing::TextbaseBuilder;
using orq::testing::TextSpec;
using test_support::DirectoryBytes;
using test_support::NEW;
using test_support::OLD;
using test_support::records_by_key;
using test_support::text;
using test_support::UpdateDir;

// Texts 6 (same in the supplemental), 7 (outdated) and 8 (untouched); the
// supplemental adds key 0x104.
TextbaseBuilder target_textbase() {
  // The numbers 6 to 8 differ from the supplemental's 1 to 3, so a test passes only if texts are
  // matched by key and not by number. The builder is returned unwritten so that a test can extend
  // it first.
  TextbaseBuilder target("PROJECTS");
  target.generation(7)
      .add_text(text(0x101, 6, OLD, "same text"))
      .add_text(text(0x102, 7, OLD, "outdated text"))
      .add_text(text(0x103, 8, OLD, "untouched text"));
  return target;
}

TextbaseBuilder supplemental_textbase() {
  // Against the target this yields one update and one new text: 0x101 has the same stamp on both
  // sides, 0x102 is NEW against OLD, and 0x104 has no counterpart. The counts expected further
  // down rest on this.
  TextbaseBuilder supplemental("PROJECTS");
  supplemental.generation(3)
      .add_text(text(0x101, 1, OLD, "same text"))
      .add_text(text(0x102, 2, NEW, "newer text"))
      .add_text(text(0x104, 3, NEW, "new text"));
  return supplemental;
}

std::string reason(const std::string& name, int error) {
  // Expected line for a failed system call: the name as the program shows it, then the platform's
  // text for the errno value. It has no "Error: " prefix, so callers add such lines themselves.
  return name + ": " + platform::Status::of(error).text() + "\n";
}

// Leftover work of any kind refuses the textbase; an update's journal
// among it (one whose header reads as a journal) also gets the command
// that restores the textbase.
TEST(UpdateRun, LeftoverWorkStopsTheRunBeforeAnyChange) {
  const std::vector<uint8_t> journal_header = formats::encode_undo_header(false);
  const std::string journal(journal_header.begin(), journal_header.end());
  struct Case {
    const char* leftover;
    std::string bytes;
    bool named;  // the recovery command is named
  };
  // The extension alone is enough for a refusal, whatever the bytes are. The recovery command
  // needs a complete journal header: the same $01 file cut to 15 bytes, or holding other text, is
  // refused without it.
  const Case cases[] = {
      {"PROJECTS.$00", "interrupted", false},
      {"PROJECTS.$1A", "interrupted", false},
      {"PROJECTS.$01", journal, true},
      {"PROJECTS.$01", journal.substr(0, 15), false},
      {"PROJECTS.$01", "not a journal at all", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leftover) + " of " + std::to_string(c.bytes.size()) + " bytes");
    UpdateDir u;
    u.target(target_textbase());
    u.supplemental(supplemental_textbase());
    u.dir.write_file(std::string("tb/") + c.leftover, c.bytes);
    // A run leaves an empty lock file behind. Putting one there before the snapshot keeps it from
    // showing up as a difference, so files() can be compared whole.
    u.dir.write_file("tb/PROJECTS.OR%", "");
    const DirectoryBytes before = u.files();
    EXPECT_EQ(u.run(), 1);
    // The command repeats the argument in its lower-case spelling so that it can be typed back as
    // it was given, unlike the names in error lines, which are upper-cased.
    EXPECT_EQ(u.err, std::string("Error: Textbase error - regenerate before updating.\n") +
                         (c.named ? "To restore the textbase to its state before the update, "
                                    "run: orqtb recover " + u.argument() + "\n"
                                  : ""));
    EXPECT_EQ(u.files(), before);
  }
}

// Where no room can be reserved for the work file its nodes are written as
// they come, so a full disk stops the supplemental scan at the text whose
// node does not fit, before its closing line.
TEST(UpdateRun, WithoutReservedRoomAFullDiskStopsTheScanAtTheNodeThatDoesNotFit) {
  UpdateDir u;
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  // One refusal is enough: reserve_more() remembers it and does not ask again. With nothing
  // reserved can_hold() returns false, so write_at() sends each node straight to the file instead
  // of keeping it in a dirty page, and the write counted below can fail during the scan.
  u.env.add_rule(testing::fail_nth(testing::FaultOp::reserve, 1, EOPNOTSUPP, "BASEMEND.$$$"));
  // The zero node, the nodes of the first two texts, then the third's.
  u.env.add_rule(testing::short_write_nth(4, "BASEMEND.$$$"));
  // Only the seven files are compared, because no lock file was put in place beforehand and the
  // run may add one beside them.
  const DirectoryBytes before = u.seven_files();
  EXPECT_EQ(u.run(), 1);
  // A short write brings no system error, so write_failure() gives the message alone, without a
  // reason line. The path keeps the spelling of TEMP, since work_file_candidates() uses one string
  // both as path and as shown name.
  EXPECT_EQ(u.err,
            "Error: No room on disk for work file " + u.dir.file("tmp/") + "BASEMEND.$$$.\n");
  // The counter has already reached 3 when the third node fails, so a number is shown before its
  // node is stored. The closing line must be absent because the scan did not finish.
  EXPECT_NE(u.out.find("\r1 \r2 \r3 "), std::string::npos) << u.out;
  EXPECT_EQ(u.out.find("supplementary file."), std::string::npos) << u.out;
  EXPECT_EQ(u.seven_files(), before);
}

TEST(UpdateRun, AMarkerThatCannotBeCreatedPrintsOnlyItsReason) {
  UpdateDir u;
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  u.dir.write_file("tb/PROJECTS.OR%", "");
  const DirectoryBytes before = u.files();
  // The marker is opened before the textbase is changed, so a failure here needs no undoing: the
  // reason is the entire error output, and the directory stays byte for byte as it was.
  u.env.add_rule(testing::fail_nth(testing::FaultOp::open, 1, EACCES, "PROJECTS.$00"));
  EXPECT_EQ(u.run(), 1);
  EXPECT_EQ(u.err, reason(u.shown_base() + ".$00", EACCES));
  EXPECT_EQ(u.out.find("been updated"), std::string::npos);
  EXPECT_EQ(u.files(), before);
}

TEST(UpdateRun, ChangesNotStoredOnTheDiskAreUndone) {
  // First, middle and last of the seven in the order seven_files() lists them, so the undo is
  // tried with a sync failing at different places in the set.
  for (const char* file : {"PROJECTS.ORQ", "PROJECTS.TIX", "PROJECTS.FKY"}) {
    SCOPED_TRACE(file);
    UpdateDir u;
    u.target(target_textbase());
    u.supplemental(supplemental_textbase());
    const DirectoryBytes before = u.seven_files();
    // The fault hits the sync, when the new bytes have already been written without error. The run
    // must treat that like a failed write and bring the old contents back.
    u.env.add_rule(testing::fail_nth(testing::FaultOp::sync, 1, EIO, file));
    EXPECT_EQ(u.run(), 1);
    EXPECT_EQ(u.err, reason(platform::upper_case(u.dir.file("tb/")) + file, EIO) +
                         "Error: Error writing to disk - disk may be full.\n"
                         "The textbase has been restored to its state before the update.\n");
    // Marker and journal must both be gone after a successful undo; either one left behind would
    // make the next run refuse the textbase as leftover work.
    EXPECT_FALSE(u.dir.exists("tb/" + UpdateDir::created("$00")));
    EXPECT_FALSE(u.dir.exists("tb/" + UpdateDir::created("$01")));
    EXPECT_EQ(u.seven_files(), before);
    EXPECT_FALSE(u.dir.exists("tb/BASEMEND.LOG"));
  }
}

TEST(UpdateRun, ACompletedUpdateRemovesTheMarkerAndLogsOnlyAChange) {
  UpdateDir u;
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  // An exit code of 0 also makes run() pass the textbase through the checker, so this line asserts
  // more than the code.
  ASSERT_EQ(u.run(), 0) << u.err;
  EXPECT_EQ(u.err, "");
  const DirectoryBytes after = u.files();
  EXPECT_FALSE(after.count(UpdateDir::created("$00")));
  EXPECT_EQ(after.at(UpdateDir::created("OR%")), std::vector<uint8_t>{});
  const std::string log = u.dir.read_text("tb/BASEMEND.LOG").value_or("");
  // One entry is three lines: the version before, the supplemental used, and the version created.
  // rfind with position 0 below is a prefix test, so nothing may stand before the entry.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_EQ(log.rfind("Textbase PROJECTS - Version PROJECTS.ORQ ", 0), 0u) << log;

  // Nothing new the second time: no entry, no marker.
  ASSERT_EQ(u.run(), 0) << u.err;
  // The first run gave 0x102 the NEW stamp and added 0x104, so the same supplemental now holds
  // nothing newer. Comparing all files also shows that the log did not grow.
  EXPECT_NE(u.out.find("has not been updated.\n"), std::string::npos);
  EXPECT_EQ(u.files(), after);
}

TEST(UpdateRun, ATextbaseCalledBasemendIsNotRefusedForItsOwnWorkFile) {
  // Without TEMP the work file BASEMEND.$$$ lies beside the textbase, where
  // it matches BASEMEND.$??; it is this run's, not leftover work.
  UpdateDir u;
  // Without TEMP, work_file_candidates() begins with the textbase's own directory, which is what
  // brings the work file and the textbase's name together.
  u.settings.set_env("TEMP", std::nullopt);
  TextbaseBuilder target("BASEMEND");
  target.generation(7).add_text(text(0x101, 6, OLD, "outdated text"));
  TextbaseBuilder supplemental("BASEMEND");
  supplemental.generation(3).add_text(text(0x101, 1, NEW, "newer text"));
  u.target(target);
  u.supplemental(supplemental);
  std::ostringstream o, e;
  // Called directly, so the output lands in the local streams, and the checker that run() would
  // start does not follow.
  ASSERT_EQ(basemend_main(u.env, {u.dir.file("tb/basemend")}, o, e), 0) << e.str();
  EXPECT_NE(o.str().find("has been updated.\n"), std::string::npos) << o.str();
  EXPECT_FALSE(u.dir.exists("tb/BASEMEND.$$$"));
  EXPECT_FALSE(u.dir.exists("tb/basemend.$00"));
}

TEST(UpdateRun, TempsavedTextsFollowTheUpdate) {
  UpdateDir u;
  TextbaseBuilder target = target_textbase();
  // The index now has entries 0 to 29. Number 25 is therefore inside it but unused, and the first
  // number behind it is 30; both are expected again below.
  target.index_entries(30);
  u.target(target);
  TextbaseBuilder supplemental = supplemental_textbase();
  // A new text that refers to the updated one (supplemental number 2).
  TextSpec added = text(0x105, 4, NEW, "new, tempsaved as text 25");
  added.references = {{'R', 2, 0}};
  supplemental.add_text(added);
  u.supplemental(supplemental);

  // Tempsaved: the updated text, the new one under its own number, one of a
  // key the supplemental does not hold, one of the same text, and one empty.
  target.write_tempsaved(u.dir.file("tb"), "_01", text(0x102, 7, OLD, "outdated, being edited"));
  // Key 0x105 exists in the target only as this draft, not as a stored text. Its number 25 is thus
  // already taken by the user's work, and the new text has to adopt it.
  target.write_tempsaved(u.dir.file("tb"), "_02", text(0x105, 25, OLD, "draft of the new text"));
  target.write_tempsaved(u.dir.file("tb"), "_03", text(0x103, 8, OLD, "untouched, being edited"));
  target.write_tempsaved(u.dir.file("tb"), "_04", text(0x101, 6, OLD, "same, being edited"));
  std::vector<uint8_t> empty = target.tempsaved_file(text(0x101, 6, OLD, ""));
  // Cut to 18 bytes, the file keeps its header but has no text record behind it, so there is no
  // key to match against the supplemental.
  empty.resize(18);
  u.dir.write_file("tb/PROJECTS._05", empty);
  const DirectoryBytes before = u.files();

  ASSERT_EQ(u.run(), 0) << u.err;
  // 0x102 is the one update; 0x104 and 0x105 are the two new texts. 0x101 has an equal stamp and
  // is not counted.
  EXPECT_NE(u.out.find("1 text updated from supplementary file.\n"
                       "2 new texts added to textbase.\n"),
            std::string::npos)
      << u.out;
  const DirectoryBytes after = u.files();
  const auto records = records_by_key(after.at("PROJECTS.ORQ"));
  // The tempsaved number is kept; the other new text takes the next free one.
  ASSERT_TRUE(records.count(0x105) && records.count(0x104));
  EXPECT_EQ(records.at(0x105).number, 25);
  EXPECT_EQ(records.at(0x104).number, 30);

  // Rewritten with header and the new version, numbers translated.
  TextSpec updated = text(0x102, 7, NEW, "newer text");
  // The draft's own wording is replaced by the supplemental's text, under the target's number 7.
  // The expected bytes come from the target's builder so that the header carries the target's
  // generation.
  EXPECT_EQ(after.at("PROJECTS._01"), target.tempsaved_file(updated));
  TextSpec added_in_target = added;
  added_in_target.number = 25;
  // In the supplemental the reference points to number 2, which is key 0x102. That key is number 7
  // in the target, so 2 must become 7 here, just as the text's own number 4 becomes 25.
  added_in_target.references = {{'R', 7, 0}};
  EXPECT_EQ(after.at("PROJECTS._02"), target.tempsaved_file(added_in_target));
  // These keep even their edited wording: 0x103 is not in the supplemental, 0x101 is no newer
  // there, and the last file holds no text.
  for (const char* untouched : {"PROJECTS._03", "PROJECTS._04", "PROJECTS._05"})
    EXPECT_EQ(after.at(untouched), before.at(untouched)) << untouched;
}

TEST(UpdateRun, ANewTextIsNeverNumberedOntoATempsavedNumber) {
  UpdateDir u;
  TextbaseBuilder target = target_textbase();  // texts 6 to 8: the index ends at 9
  u.target(target);
  TextbaseBuilder supplemental = supplemental_textbase();  // key 0x104 is new
  supplemental.add_text(text(0x105, 4, NEW, "new, tempsaved beyond the index"));
  u.supplemental(supplemental);
  // 9 is exactly the number the next new text would get, as the index holds 0 to 8. Key 0x104
  // comes first in the supplemental and would take it, so it has to move on to 10.
  target.write_tempsaved(u.dir.file("tb"), "_01", text(0x105, 9, OLD, "draft"));
  ASSERT_EQ(u.run(), 0) << u.err;
  const auto records = records_by_key(u.files().at("PROJECTS.ORQ"));
  ASSERT_TRUE(records.count(0x104) && records.count(0x105));
  EXPECT_EQ(records.at(0x105).number, 9);
  EXPECT_EQ(records.at(0x104).number, 10);
}

TEST(UpdateRun, ATempsavedTextOfAnotherGenerationStopsTheRun) {
  UpdateDir u;
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  // Only the tempsaved file is written with generation 6; the textbase on disk stays at 7. Key
  // 0x103 is not in the supplemental, so the refusal does not depend on the text being due for an
  // update.
  TextbaseBuilder(target_textbase()).generation(6).write_tempsaved(
      u.dir.file("tb"), "_01", text(0x103, 8, OLD, "older generation"));
  u.dir.write_file("tb/PROJECTS.OR%", "");
  const DirectoryBytes before = u.files();
  EXPECT_EQ(u.run(), 1);
  EXPECT_EQ(u.err,
            "Error: " + u.shown_base() + "._01 from another version of this textbase.\n");
  EXPECT_EQ(u.files(), before);
}

// Sets a file's modification time.
void set_mtime(const std::string& path, time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  // ASSERT_EQ leaves only this helper. The calling test records the failure but goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

time_t local_time_of(int year, int month, int day, int hour, int minute) {
  // Turns a local calendar time into seconds, so that the in-process log shows the same clock time
  // in whatever zone the tests run. tm counts years from 1900 and months from 0.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // A negative value lets mktime find out whether daylight saving time applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::string description_us_12h(int64_t size, const struct tm& t) {
  char line[64];
  // The hour is taken modulo 12 and not mapped to 12, so 21:15 gives " 9:15p" and 12:05 gives "
  // 0:05p". The year is tm_year as it stands: 89 for 1989, but 101 for 2001.
  std::snprintf(line, sizeof line, "%7ld  %2d/%02d/%2d  %2d:%02d%c", static_cast<long>(size),
                t.tm_mon + 1, t.tm_mday, t.tm_year, t.tm_hour % 12, t.tm_min,
                t.tm_hour < 12 ? 'a' : 'p');
  return line;
}

struct tm modified_local(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  struct tm t {};
  localtime_r(&st.st_mtime, &t);
  return t;
}

TEST(UpdateRun, LogEntryDescribesTheThreeFiles) {
  UpdateDir u;
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  set_mtime(u.dir.file("tb/PROJECTS.ORQ"), local_time_of(1989, 12, 21, 21, 15));
  set_mtime(u.dir.file("prog/BASEMEND.ORQ"), local_time_of(1989, 12, 20, 12, 5));
  // Both sizes are taken before the run, because the update rewrites PROJECTS.ORQ and the first
  // log line describes it as it was.
  const int64_t before_size = std::filesystem::file_size(u.dir.file("tb/PROJECTS.ORQ"));
  const int64_t supplemental_size = std::filesystem::file_size(u.dir.file("prog/BASEMEND.ORQ"));
  platform::CountryInfo us;
  us.clock_24h = false;
  u.settings.set_country(us);
  ASSERT_EQ(u.run(), 0) << u.err;

  // The time of the created file cannot be fixed in advance, so it is read back after the run. The
  // first two lines are spelled out by hand and check the format independently of the helper.
  struct tm after_time = modified_local(u.dir.file("tb/PROJECTS.ORQ"));
  char first[128], second[128];
  std::snprintf(first, sizeof first, "Textbase PROJECTS - Version PROJECTS.ORQ  %7ld  12/21/89   9:15p\n",
                static_cast<long>(before_size));
  std::snprintf(second, sizeof second, "                    Updated BASEMEND.ORQ  %7ld  12/20/89   0:05p\n",
                static_cast<long>(supplemental_size));
  const std::string third =
      "                    Created PROJECTS.ORQ  " +
      description_us_12h(std::filesystem::file_size(u.dir.file("tb/PROJECTS.ORQ")), after_time) +
      "\n";
  EXPECT_EQ(u.dir.read_text("tb/BASEMEND.LOG"), std::string(first) + second + third);
}

TEST(UpdateRun, ALogThatCannotBeOpenedGoesToTheOutputStreamBeforeTheFinalMessage) {
  UpdateDir u;
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  u.env.add_rule(testing::fail_nth(testing::FaultOp::open, 1, EACCES, "BASEMEND.LOG"));
  ASSERT_EQ(u.run(), 0) << u.err;
  // Shows that the log was really attempted; without it the test could pass on a run that did not
  // reach the fault.
  EXPECT_TRUE(u.env.fired());
  EXPECT_FALSE(u.dir.exists("tb/BASEMEND.LOG"));
  const std::string final_message = "\nTextbase " + u.shown_base() + " has been updated.\n";
  // Guards the unsigned subtraction below, which would wrap around if the output were shorter than
  // the message.
  ASSERT_GT(u.out.size(), final_message.size());
  EXPECT_EQ(u.out.substr(u.out.size() - final_message.size()), final_message);
  const size_t entry = u.out.find("Textbase PROJECTS - Version PROJECTS.ORQ ");
  ASSERT_NE(entry, std::string::npos) << u.out;
  // The blank line before the final message belongs to final_message, so this piece holds just the
  // entry and its three line ends.
  const std::string entry_text = u.out.substr(entry, u.out.size() - final_message.size() - entry);
  EXPECT_EQ(std::count(entry_text.begin(), entry_text.end(), '\n'), 3) << entry_text;
  EXPECT_NE(entry_text.find("\n                    Updated BASEMEND.ORQ  "), std::string::npos);
}

// The real program, under the C locale and the UTC time zone.
TEST(UpdateProgram, LogUnderTheCLocaleAndAFixedTimeZone) {
  UpdateDir u;
  const std::string built = orq::testing::bin_path("basemend");
  ASSERT_FALSE(built.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  u.target(target_textbase());
  u.supplemental(supplemental_textbase());
  // The executable path set in the fixture's environment does not reach a child process. The
  // supplemental is therefore laid in the scratch directory, which becomes the child's working
  // directory below.
  std::filesystem::copy_file(u.dir.file("prog/BASEMEND.ORQ"), u.dir.file("BASEMEND.ORQ"));
  // 1989-12-21 21:15 and 2001-03-04 07:05 UTC.
  set_mtime(u.dir.file("tb/PROJECTS.ORQ"), 630278100);
  set_mtime(u.dir.file("BASEMEND.ORQ"), 983689500);
  orq::testing::RunOptions options;
  options.working_dir = u.dir.path();
  // The zone is set for the child alone, which is why the file times above are given as UTC
  // seconds and the expected ones are worked out with gmtime_r. Under the C locale the clock runs
  // to 24 hours.
  options.env_set = {{"TZ", "UTC0"}, {"LC_ALL", "C"}, {"TEMP", u.dir.file("tmp/")}};
  const auto run = [&] { return orq::testing::run_program(built, {u.argument()}, options); };

  const int64_t before_size = std::filesystem::file_size(u.dir.file("tb/PROJECTS.ORQ"));
  orq::testing::ChildResult r = run();
  ASSERT_EQ(r.exit_status, 0) << r.err;
  auto utc_description = [&](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    struct tm t {};
    gmtime_r(&st.st_mtime, &t);
    char line[64];
    // The trailing blank stands where the 12-hour form has its a or p.
    std::snprintf(line, sizeof line, "%7ld  %2d/%02d/%2d  %2d:%02d ", static_cast<long>(st.st_size),
                  t.tm_mon + 1, t.tm_mday, t.tm_year, t.tm_hour, t.tm_min);
    return std::string(line);
  };
  char first[160];
  std::snprintf(first, sizeof first,
                "Textbase PROJECTS - Version PROJECTS.ORQ  %7ld  12/21/89  21:15 \n"
                "                    Updated BASEMEND.ORQ  %7ld   3/04/101   7:05 \n",
                static_cast<long>(before_size),
                static_cast<long>(std::filesystem::file_size(u.dir.file("BASEMEND.ORQ"))));
  const std::string entry1 = std::string(first) + "                    Created PROJECTS.ORQ  " +
                             utc_description(u.dir.file("tb/PROJECTS.ORQ")) + "\n";
  EXPECT_EQ(u.dir.read_text("tb/BASEMEND.LOG"), entry1);

  // Nothing new: no entry. A newer supplemental: a second entry behind the first.
  r = run();
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(u.dir.read_text("tb/BASEMEND.LOG"), entry1);
  // Has to be taken before the third run, which replaces the file and with it the size and time
  // that the entry's first line reports.
  const std::string before_second = utc_description(u.dir.file("tb/PROJECTS.ORQ"));
  TextbaseBuilder newest("PROJECTS");
  // Key 0x103 was OLD in the target and missing from the earlier supplemental, so this single text
  // is enough to cause a second update.
  newest.add_text(text(0x103, 9, NEW, "untouched no more"));
  newest.write_supplemental(u.dir.path());
  const std::string supplemental_second = utc_description(u.dir.file("BASEMEND.ORQ"));
  r = run();
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(u.dir.read_text("tb/BASEMEND.LOG"),
            entry1 + "Textbase PROJECTS - Version PROJECTS.ORQ  " + before_second +
                "\n                    Updated BASEMEND.ORQ  " + supplemental_second +
                "\n                    Created PROJECTS.ORQ  " +
                utc_description(u.dir.file("tb/PROJECTS.ORQ")) + "\n");
}

}  // namespace
}  // namespace orq::basemend
