// The undo journal writer and the rollback on real files: every byte comes
// back after a run stopped at any change, a committed journal keeps the
// update, a torn tail is dropped, what is not a journal is never touched,
// and a rollback that fails at any platform call can simply run again.
#include "basemend/undo_recovery.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "basemend/undo_update_fixture.h"
#include "formats/undo_journal.h"
#include "testing/fault_env.h"
#include "testing/undo_journal_fixture.h"

namespace orq::basemend {
namespace {

using test_support::JournalledTextbase;
using test_support::JournalledUpdate;
using testing::FaultEnv;
using testing::FaultOp;

platform::Env& real() { return platform::default_env(); }

std::optional<formats::UndoJournal> journal_in(const JournalledTextbase& tb) {
  const std::optional<std::vector<uint8_t>> bytes = tb.dir.read_file("TB.$01");
  if (!bytes) return std::nullopt;
  return formats::parse_undo_journal(bytes->data(), bytes->size());
}

TEST(UndoJournalWriter, CreatesExclusivelyAndLeavesNothingWhenItFails) {
  JournalledTextbase tb;
  tb.dir.write_file("tb.$01", "someone else's");
  std::unique_ptr<UndoJournalWriter> writer;
  EXPECT_EQ(UndoJournalWriter::create(real(), tb.journal(), &writer).error, EEXIST);
  EXPECT_EQ(tb.dir.read_text("tb.$01"), "someone else's");
  EXPECT_EQ(writer, nullptr);

  {
    JournalledTextbase fresh;
    FaultEnv env(real());
    env.add_rule(testing::fail_nth(FaultOp::write, 1, EIO));
    EXPECT_EQ(UndoJournalWriter::create(env, fresh.journal(), &writer).error, EIO);
    EXPECT_FALSE(fresh.dir.exists("TB.$01"));
  }
  // The header is synced by the first make_durable, with what follows it;
  // until then it counts as held.
  JournalledTextbase synced;
  FaultEnv env(real());
  ASSERT_TRUE(UndoJournalWriter::create(env, synced.journal(), &writer).ok());
  EXPECT_TRUE(writer->has_pending());
  env.add_rule(testing::fail_nth(FaultOp::sync, 1, EIO));
  EXPECT_EQ(writer->make_durable().error, EIO);
  EXPECT_TRUE(writer->has_pending());
  env.clear_rules();
  ASSERT_TRUE(writer->make_durable().ok());
  EXPECT_FALSE(writer->has_pending());
}

TEST(UndoJournalWriter, NumbersFilesOnceAndKeepsRangesBelowTheLengthBefore) {
  JournalledTextbase tb;
  std::unique_ptr<UndoJournalWriter> writer;
  ASSERT_TRUE(UndoJournalWriter::create(real(), tb.journal(), &writer).ok());
  ASSERT_TRUE(writer->make_durable().ok());
  EXPECT_FALSE(writer->has_pending());
  EXPECT_EQ(writer->add_file("TB.ORQ", 10), 0);
  EXPECT_EQ(writer->add_file("TB.TIX", 4), 1);
  EXPECT_EQ(writer->add_file("TB.ORQ", 99), 0);
  EXPECT_EQ(writer->add_file("sub/TB.ORQ", 1), UNDO_NO_FILE);
  EXPECT_EQ(writer->add_file("", 1), UNDO_NO_FILE);
  const std::string old = "0123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(old.data());
  writer->add_range(0, 8, bytes, 5);   // kept up to the length before: "01"
  writer->add_range(1, 4, bytes, 3);   // all appended: nothing
  writer->add_range(1, 0, bytes, 0);   // empty: nothing
  EXPECT_TRUE(writer->has_pending());
  ASSERT_TRUE(writer->make_durable().ok());
  EXPECT_FALSE(writer->has_pending());

  std::optional<formats::UndoJournal> j = journal_in(tb);
  ASSERT_TRUE(j.has_value());
  EXPECT_FALSE(j->tail_dropped);
  EXPECT_FALSE(j->committed);
  ASSERT_EQ(j->files.size(), 2u);
  EXPECT_EQ(j->files[0].length_before, 10u);
  ASSERT_EQ(j->ranges.size(), 1u);
  EXPECT_EQ(j->ranges[0].offset, 8u);
  EXPECT_EQ(j->ranges[0].old_bytes, (std::vector<uint8_t>{'0', '1'}));

  ASSERT_TRUE(writer->commit().ok());
  j = journal_in(tb);
  ASSERT_TRUE(j.has_value());
  EXPECT_TRUE(j->committed);
  EXPECT_EQ(j->ranges.size(), 1u);

  // A range of a file it never numbered is refused.
  writer->add_range(7, 0, bytes, 1);
  EXPECT_EQ(writer->make_durable().error, EINVAL);
}

TEST(UndoJournalWriter, AFailedWriteIsWrittenAgainInItsPlace) {
  for (bool short_write : {false, true}) {
    SCOPED_TRACE(short_write);
    JournalledTextbase tb;
    FaultEnv env(real());
    std::unique_ptr<UndoJournalWriter> writer;
    ASSERT_TRUE(UndoJournalWriter::create(env, tb.journal(), &writer).ok());
    const uint8_t file = writer->add_file("TB.ORQ", 300);
    writer->add_range(file, 5, tb.before["TB.ORQ"].data() + 5, 20);
    ASSERT_TRUE(writer->make_durable().ok());
    writer->add_range(file, 40, tb.before["TB.ORQ"].data() + 40, 30);
    env.add_rule(short_write ? testing::short_write_nth(1) : testing::fail_nth(FaultOp::write, 1, EIO));
    EXPECT_FALSE(writer->make_durable().ok());
    EXPECT_TRUE(writer->has_pending());
    if (short_write) {
      // The disk stays full for that handle; what is on the disk so far
      // is the first range and a cut record, which the parse drops.
      const std::optional<formats::UndoJournal> j = journal_in(tb);
      ASSERT_TRUE(j.has_value());
      EXPECT_EQ(j->ranges.size(), 1u);
      EXPECT_TRUE(j->tail_dropped);
      continue;
    }
    ASSERT_TRUE(writer->make_durable().ok());
    const std::optional<formats::UndoJournal> j = journal_in(tb);
    ASSERT_TRUE(j.has_value());
    EXPECT_FALSE(j->tail_dropped);
    ASSERT_EQ(j->ranges.size(), 2u);
    EXPECT_EQ(j->ranges[1].offset, 40u);
    EXPECT_EQ(j->ranges[1].old_bytes.size(), 30u);
  }
}

// A run stopped before any change, after each one, and after all of them
// without committing: the rollback gives back every byte of every file.
TEST(UndoRecovery, RestoresEveryByteWhereverTheRunStopped) {
  const auto changes = JournalledTextbase::changes();
  for (int stop = 0; stop <= static_cast<int>(changes.size()); ++stop) {
    SCOPED_TRACE(stop);
    JournalledTextbase tb;
    JournalledUpdate update(real(), tb);
    ASSERT_TRUE(update.run(changes, stop));
    if (stop > 0) {
      EXPECT_NE(tb.files_now(), tb.before);
    }
    const RecoveryResult r = recover_textbase(real(), tb.base());
    EXPECT_EQ(r.outcome, RecoveryOutcome::restored) << r.detail;
    EXPECT_FALSE(r.tail_dropped);
    tb.expect_as_before();
    EXPECT_EQ(recover_textbase(real(), tb.base()).outcome, RecoveryOutcome::nothing_to_do);
  }
}

TEST(UndoRecovery, ACommittedJournalKeepsTheUpdate) {
  JournalledTextbase tb;
  JournalledUpdate update(real(), tb);
  const auto changes = JournalledTextbase::changes();
  ASSERT_TRUE(update.run(changes, static_cast<int>(changes.size())));
  ASSERT_TRUE(update.writer().commit().ok());
  test_support::FileBytes after = tb.files_now();
  after.erase("TB.$00");
  after.erase("TB.$01");
  const RecoveryResult r = recover_textbase(real(), tb.base());
  EXPECT_EQ(r.outcome, RecoveryOutcome::completed_update_kept) << r.detail;
  EXPECT_EQ(tb.files_now(), after);

  // The clean end leaves the update and no journal or marker.
  JournalledTextbase clean;
  ASSERT_TRUE(JournalledUpdate(real(), clean).run(changes));
  EXPECT_EQ(clean.files_now(), after);
}

// A journal whose marker is gone belongs to files that are consistent: a
// run cut between the journal and the marker (nothing changed), or one
// whose clean end removed the marker and not yet the journal (complete,
// its committed state lost or never written). Nothing is written back, the
// journal goes, and the outcome says which state the files are in.
TEST(UndoRecovery, AJournalWithoutItsMarkerIsOnlyRemoved) {
  const auto changes = JournalledTextbase::changes();
  for (const int stop : {0, static_cast<int>(changes.size())}) {
    SCOPED_TRACE(stop);
    JournalledTextbase tb;
    JournalledUpdate update(real(), tb);
    ASSERT_TRUE(update.run(changes, stop));
    ASSERT_TRUE(tb.dir.exists("TB.$00"));
    ASSERT_EQ(::unlink(tb.marker().c_str()), 0);
    test_support::FileBytes files = tb.files_now();
    files.erase("TB.$01");
    const RecoveryResult r = recover_textbase(real(), tb.base());
    EXPECT_EQ(r.outcome, stop == 0 ? RecoveryOutcome::restored : RecoveryOutcome::completed_update_kept)
        << r.detail;
    EXPECT_EQ(tb.files_now(), files);
    if (stop == 0) tb.expect_as_before();
  }
  // A file that cannot be read to tell the two apart: nothing is removed.
  JournalledTextbase tb;
  ASSERT_TRUE(JournalledUpdate(real(), tb).run(changes, 2));
  ASSERT_EQ(::unlink(tb.marker().c_str()), 0);
  ASSERT_EQ(::unlink(tb.dir.file("TB.TIX").c_str()), 0);
  const RecoveryResult r = recover_textbase(real(), tb.base());
  EXPECT_EQ(r.outcome, RecoveryOutcome::failed);
  EXPECT_EQ(r.status.error, ENOENT);
  EXPECT_TRUE(tb.dir.exists("TB.$01"));
}

// A kill while the journal's last batch was being written: the change it
// was to protect never happened, and a cut of its record at any byte
// leaves a journal that restores the files.
TEST(UndoRecovery, ATornTailIsDropped) {
  const auto changes = JournalledTextbase::changes();
  JournalledTextbase probe;
  {
    JournalledUpdate update(real(), probe);
    ASSERT_TRUE(update.run(changes, 3));
  }
  const uint64_t whole_before = probe.dir.read_file("TB.$01")->size();
  for (uint64_t cut = whole_before + 1;; ++cut) {
    SCOPED_TRACE(cut);
    JournalledTextbase tb;
    JournalledUpdate update(real(), tb);
    ASSERT_TRUE(update.run(changes, 3));
    // The next change journalled but not made.
    const std::vector<uint8_t>& orq = tb.before.at("TB.ORQ");
    update.writer().add_range(0, 290, orq.data() + 290, 10);
    ASSERT_TRUE(update.writer().make_durable().ok());
    std::vector<uint8_t> journal = *tb.dir.read_file("TB.$01");
    if (cut >= journal.size()) break;
    journal.resize(cut);
    tb.dir.write_file("TB.$01", journal);
    const RecoveryResult r = recover_textbase(real(), tb.base());
    EXPECT_EQ(r.outcome, RecoveryOutcome::restored) << r.detail;
    EXPECT_TRUE(r.tail_dropped);
    tb.expect_as_before();
  }
}

TEST(UndoRecovery, LeavesAloneWhatItCannotTrust) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    RecoveryOutcome outcome;
  } cases[] = {
      {"nothing", {}, RecoveryOutcome::nothing_to_do},
      {"a $01 that is not a journal", {{"TB.$01", "ORQ some other work file"}, {"TB.$00", "m"}},
       RecoveryOutcome::not_a_journal},
      {"an empty $01", {{"tb.$01", ""}}, RecoveryOutcome::not_a_journal},
      {"a marker without a journal", {{"tb.$00", "marker"}}, RecoveryOutcome::marker_without_journal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JournalledTextbase tb;
    for (const auto& [name, text] : c.files) tb.dir.write_file(name, text);
    const test_support::FileBytes before = tb.files_now();
    EXPECT_EQ(recover_textbase(real(), tb.base()).outcome, c.outcome);
    EXPECT_EQ(tb.files_now(), before);
  }
}

// A journal that names a file which is gone, or one cut shorter than the
// journal can make good: nothing is written or removed.
TEST(UndoRecovery, FilesTheJournalCannotRestoreFailAndChangeNothing) {
  const struct {
    const char* what;
    const char* file;
    int64_t cut_to;  // -1: removed
    int error;
  } cases[] = {
      {"a file removed", "TB.FTX", -1, ENOENT},
      {"a file cut short by something else", "TB.KEY", 20, EINVAL},
      // TB.FTX was cut to 10 by the update, and 10..40 is in the journal.
      {"a file the update cut, shorter still", "TB.FTX", 5, EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JournalledTextbase tb;
    const std::vector<test_support::UndoChange> changes = {test_support::write_at("TB.KEY", 0, "k"),
                                                           test_support::cut_to("TB.FTX", 10)};
    ASSERT_TRUE(JournalledUpdate(real(), tb).run(changes, 2));
    if (c.cut_to < 0) {
      ASSERT_EQ(::unlink(tb.dir.file(c.file).c_str()), 0);
    } else {
      ASSERT_EQ(::truncate(tb.dir.file(c.file).c_str(), c.cut_to), 0);
    }
    const test_support::FileBytes before = tb.files_now();
    const RecoveryResult r = recover_textbase(real(), tb.base());
    EXPECT_EQ(r.outcome, RecoveryOutcome::failed);
    EXPECT_EQ(r.file, tb.dir.file(c.file));
    EXPECT_EQ(r.status.error, c.error);
    EXPECT_EQ(tb.files_now(), before);
  }
}

// A rollback that fails at any call of any kind, then runs again without
// faults, ends with every byte as before and neither journal nor marker.
TEST(UndoRecovery, InterruptedAtEveryCallItRunsAgain) {
  const auto changes = JournalledTextbase::changes();
  int failures = 0;
  for (FaultOp op : {FaultOp::open, FaultOp::read, FaultOp::write, FaultOp::length, FaultOp::truncate,
                     FaultOp::sync, FaultOp::close, FaultOp::remove, FaultOp::stat, FaultOp::sync_directory}) {
    for (bool short_write : {false, true}) {
      if (short_write && op != FaultOp::write) continue;
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(op) << " #" << nth << (short_write ? " short" : ""));
        JournalledTextbase tb;
        ASSERT_TRUE(JournalledUpdate(real(), tb).run(changes, static_cast<int>(changes.size())));
        FaultEnv env(real());
        env.add_rule(short_write ? testing::short_write_nth(nth) : testing::fail_nth(op, nth, EIO));
        const RecoveryResult first = recover_textbase(env, tb.base());
        if (!env.fired()) {
          EXPECT_EQ(first.outcome, RecoveryOutcome::restored) << first.detail;
          tb.expect_as_before();
          break;
        }
        ++failures;
        EXPECT_EQ(first.outcome, RecoveryOutcome::failed);
        EXPECT_FALSE(first.detail.empty());
        const RecoveryResult again = recover_textbase(real(), tb.base());
        // Only a failed last directory sync leaves nothing to do.
        if (again.outcome != RecoveryOutcome::nothing_to_do || op != FaultOp::sync_directory) {
          EXPECT_EQ(again.outcome, RecoveryOutcome::restored) << again.detail;
        }
        tb.expect_as_before();
      }
    }
  }
  EXPECT_GT(failures, 20);
}

}  // namespace
}  // namespace orq::basemend
