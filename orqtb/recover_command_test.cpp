// `orqtb recover`: its message and status for each outcome, the textbase
// named as BASEMEND names it, a failure that changes nothing, and a
// textbase that another process holds.
#include "orqtb/recover_command.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "basemend/undo_update_fixture.h"
#include "orqtb/orqtb_main.h"
#include "testing/lock_holder.h"

namespace orq::orqtb {
namespace {

using basemend::test_support::FileBytes;
using basemend::test_support::JournalledTextbase;
using basemend::test_support::JournalledUpdate;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Goes through orqtb_main rather than run_recover, so the tests also cover the parsing of the
// command and its dispatch.
Outcome recover(const std::string& argument) {
  std::ostringstream out, err;
  Outcome r;
  r.status = orqtb_main(platform::default_env(), {"recover", argument}, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The files beside the textbase, without the lock file that recover makes.
FileBytes files_of(const JournalledTextbase& tb) {
  FileBytes files = tb.files_now();
  for (auto it = files.begin(); it != files.end();) {
    // erase returns the iterator after the removed entry; stepping on from the erased one would be
    // undefined. Every spelling of the lock file's name goes, since only the extension is
    // compared.
    it = it->first.ends_with(".OR%") ? files.erase(it) : std::next(it);
  }
  return files;
}

// The reference for an update that ran to its end, made on a textbase of its own.
FileBytes files_after_update() {
  JournalledTextbase tb;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that has to return one.
  EXPECT_TRUE(JournalledUpdate(platform::default_env(), tb).run(JournalledTextbase::changes()));
  return files_of(tb);
}

TEST(OrqtbRecover, EachOutcomeHasItsLineAndStatus) {
  const auto changes = JournalledTextbase::changes();
  const int all = static_cast<int>(changes.size());
  // What the files must equal after recover: the state before the update, the state after a
  // complete one, or exactly what the case's make function left.
  enum class Then { as_before, as_after, untouched };
  const struct {
    const char* what;
    // A fatal assertion inside make leaves only that function. The loop still runs recover for the
    // case, so further failures under the same trace may just follow from the first.
    std::function<void(JournalledTextbase&)> make;
    int status;
    std::string out;
    Then then;
  } cases[] = {
      {"nothing there", [](JournalledTextbase&) {}, 0,
       "TB: nothing to recover (no undo journal, no update in progress).\n", Then::as_before},
      {"a killed update",
       [&](JournalledTextbase& tb) { ASSERT_TRUE(JournalledUpdate(platform::default_env(), tb).run(changes, 4)); },
       0, "TB: restored as it was before the interrupted update (2 files, 3 ranges put back).\n", Then::as_before},
      {"a killed update with a torn last record",
       [&](JournalledTextbase& tb) {
         // The next change journalled, cut short on the disk, never made.
         JournalledUpdate update(platform::default_env(), tb);
         ASSERT_TRUE(update.run(changes, 1));
         // The second record reaches the disk whole and then loses its last byte below. Its change
         // was never made in the textbase, so putting back the first change alone restores
         // everything, hence "1 file, 1 range" in the expected line.
         update.writer().add_range(0, 0, tb.before.at("TB.ORQ").data(), 8);
         ASSERT_TRUE(update.writer().make_durable().ok());
         std::vector<uint8_t> journal = *tb.dir.read_file("TB.$01");
         journal.resize(journal.size() - 1);
         tb.dir.write_file("TB.$01", journal);
       },
       0, "TB: restored as it was before the interrupted update (1 file, 1 range put back; the "
          "journal's unfinished last record was never used).\n",
       Then::as_before},
      {"an update killed after its commit",
       [&](JournalledTextbase& tb) {
         JournalledUpdate update(platform::default_env(), tb);
         ASSERT_TRUE(update.run(changes, all));
         // The commit is what separates this case from a killed update: the journal and the marker
         // are still there, but the changes must now be kept instead of rolled back.
         ASSERT_TRUE(update.writer().commit().ok());
       },
       0, "TB: the interrupted update had completed; its changes are kept and TB.$01 and TB.$00 removed.\n",
       Then::as_after},
      {"a $01 that is no journal", [](JournalledTextbase& tb) { tb.dir.write_file("TB.$01", "work"); }, 1,
       "TB.$01 is not an undo journal: left alone, nothing changed.\n", Then::untouched},
      {"a marker alone", [](JournalledTextbase& tb) { tb.dir.write_file("TB.$00", "marker"); }, 1,
       "TB.$00 is an update marker without an undo journal (an update of an older version, or another "
       "program): left alone, nothing changed.\n",
       Then::untouched},
  };
  // Made once, ahead of the loop, as it is the same for every case that needs it.
  const FileBytes after = files_after_update();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new textbase for each case, so that no journal, marker or lock file is carried over from
    // the one before.
    JournalledTextbase tb;
    c.make(tb);
    // Taken after make and before recover, so that a stray journal or marker counts among the
    // files that must stay as they are.
    const FileBytes made = files_of(tb);
    const Outcome r = recover(tb.dir.file("TB"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    const FileBytes now = files_of(tb);
    // A lock file only where there was something to look at under it.
    EXPECT_EQ(tb.dir.exists("TB.OR%"), std::string(c.what) != "nothing there");
    switch (c.then) {
      case Then::as_before: EXPECT_EQ(now, tb.before); break;
      case Then::as_after: EXPECT_EQ(now, after); break;
      case Then::untouched: EXPECT_EQ(now, made); break;
    }
  }
}

// Any spelling BASEMEND takes: another case, an extension, "\" between
// directories. The lock file takes the name as typed, as BASEMEND's does.
TEST(OrqtbRecover, NamesTheTextbaseAsBasemendDoes) {
  // None of the three spellings is that of the files, which are named TB in upper case; the path
  // below adds a backslash as the separator.
  for (const std::string name : {"tb", "tb.orq", "Tb.TIX"}) {
    SCOPED_TRACE(name);
    JournalledTextbase tb;
    ASSERT_TRUE(JournalledUpdate(platform::default_env(), tb).run(JournalledTextbase::changes(), 3));
    const Outcome r = recover(tb.dir.path() + "\\" + name);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("TB: restored")) << r.out;
    EXPECT_EQ(files_of(tb), tb.before);
    // The first two characters are the typed name without its extension: "Tb.TIX" must lead to the
    // lock file "Tb.OR%", although the message says "TB".
    EXPECT_TRUE(tb.dir.exists(name.substr(0, 2) + ".OR%"));
  }
}

TEST(OrqtbRecover, AFailureChangesNothingAndSaysWhy) {
  JournalledTextbase tb;
  ASSERT_TRUE(JournalledUpdate(platform::default_env(), tb).run(JournalledTextbase::changes(), 6));
  // The interrupted update leaves a journal and a marker, and the rollback then misses one of the
  // textbase's files.
  ASSERT_EQ(::unlink(tb.dir.file("TB.FTX").c_str()), 0);
  // Taken after the file is removed, so that the comparison at the end shows whether the rollback
  // touched the remaining files, the journal or the marker before it gave up.
  const FileBytes before = files_of(tb);
  const Outcome r = recover(tb.dir.file("TB"));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "orqtb: recovery of TB stopped: TB.FTX: No such file or directory\n");
  EXPECT_EQ(files_of(tb), before);
}

// Another process holds the lock, as a running update does: nothing is
// changed until it lets go.
TEST(OrqtbRecover, ATextbaseInUseIsLeftAlone) {
  JournalledTextbase tb;
  ASSERT_TRUE(JournalledUpdate(platform::default_env(), tb).run(JournalledTextbase::changes(), 5));
  // The lock file has to exist for the other process to lock it. files_of leaves it out, so it
  // does not disturb the comparisons.
  tb.dir.write_file("TB.OR%", "");
  const FileBytes before = files_of(tb);
  // A shared lock would let another shared one in, so the LOCK_SH pass shows that recover asks for
  // an exclusive lock; LOCK_EX is the stronger case.
  for (int how : {LOCK_SH, LOCK_EX}) {
    // The holder goes out of scope at the end of each pass, which frees the lock for the next pass
    // and for the last recover after the loop.
    orq::testing::LockHolder holder(tb.dir.file("TB.OR%"), how);
    ASSERT_TRUE(holder.locked());
    const Outcome r = recover(tb.dir.file("TB"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "TB is in use (an update may be running): nothing changed; run recover again when it has ended.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files_of(tb), before);
  }
  // With the lock free the same journal still works, so the two refused runs did not use it up.
  EXPECT_EQ(recover(tb.dir.file("TB")).status, 0);
  EXPECT_EQ(files_of(tb), tb.before);
}

// No textbase is set up, because parse refuses these lines before any file is looked at: no name,
// an option recover does not take, two names, and an empty name.
TEST(OrqtbRecover, CommandLines) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"recover"}, {"recover", "--json", "TB"}, {"recover", "A", "B"}, {"recover", ""}}) {
    std::ostringstream out, err;
    EXPECT_EQ(orqtb_main(platform::default_env(), args, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), usage_text());
  }
}

}  // namespace
}  // namespace orq::orqtb
