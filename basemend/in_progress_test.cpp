// The leftover-work check and the in-progress marker on real directories:
// the marker's bytes, what counts as leftover work, and a marker that
// cannot be made or removed.
#include "basemend/in_progress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::ScratchDir;

// A name shown as it is opened.
RunName as_is(const std::string& name) { return RunName{name, name}; }

// Each test gets its own scratch directory, reached through an environment that can be told to
// fail. The constructor builds a textbase only in memory to borrow its header, so the directory
// stays empty until a test or begin() puts something there, and the checks on its listing rely on
// that. `dir` must stay declared before `work_file`, whose initializer uses it.
struct Marked {
  ScratchDir dir;
  testing::FaultEnv env{platform::default_env()};
  formats::ReferenceHeader reference;
  std::string base;

  Marked() {
    const orq::testing::TextbaseFiles files =
        orq::testing::TextbaseBuilder("PROJECTS").generation(0x0A0B0C0D).spare(0x5A).build();
    const std::vector<uint8_t>& text_file = files.files.at("ORQ");
    // The header is the first 18 bytes of the text file; the rest is not needed for a marker.
    std::copy(text_file.begin(), text_file.begin() + 18, reference.bytes.begin());
    base = dir.file("PROJECTS");
  }
  // This lies in a subdirectory the fixture does not make, so by default nothing found beside the
  // base counts as the run's own.
  std::string work_file = dir.file("elsewhere/BASEMEND.$$$");

  // Hands the error back instead of asserting, so that tests can expect either outcome. The name
  // is checked only on success, because a refusal returns before begin_update sets it.
  MaybeError begin() {
    RunName name;
    MaybeError e = begin_update(env, as_is(base), work_file, "", reference, &name);
    if (!e) {
      EXPECT_EQ(name.path, base + ".$00");
    }
    return e;
  }
};

// Joins both streams, output before errors, so a test compares the whole report without pinning
// which stream carries which line.
std::string printed(const RunError& e) {
  std::ostringstream out, err;
  EXPECT_EQ(print_run_error(e, out, err), 1);
  return out.str() + err.str();
}

TEST(InProgressMarker, HoldsTheHeaderAndTheRecordOfText0) {
  Marked m;
  ASSERT_FALSE(m.begin());
  // 3 + 2 + 8 + 1 + 4 = 18 header bytes: the letters, version 1 and 1, the name, the spare byte,
  // and generation 0x0A0B0C0D with its low byte first. The 7 record bytes follow.
  std::vector<uint8_t> expected = {'O', 'R', 'Q', 1, 1, 'P', 'R', 'O', 'J', 'E', 'C', 'T', 'S',
                                   0x5A, 0x0D, 0x0C, 0x0B, 0x0A,
                                   0xFE, 0x72, 0x00, 0x00, 0xFF, 0x2E, 0x00};
  EXPECT_EQ(m.dir.read_file("PROJECTS.$00"), expected);
  // The text file's header itself (version 2.0) is not changed by the copy.
  EXPECT_EQ(m.reference.bytes[3], 0);
  EXPECT_EQ(m.reference.bytes[4], 2);
}

TEST(InProgressMarker, TheRunsOwnWorkFileIsNotLeftoverWork) {
  // A textbase called BASEMEND whose work file lies beside it: the work file
  // matches BASEMEND.$?? but belongs to this run; any other match still
  // refuses the update.
  Marked m;
  m.base = m.dir.file("BASEMEND");
  m.work_file = m.dir.file("BASEMEND.$$$");
  // The file has to exist, or the search would find nothing and the exemption would go untested.
  m.dir.write_file("BASEMEND.$$$", "this run's");
  RunName name;
  EXPECT_FALSE(begin_update(m.env, as_is(m.base), m.work_file, "", m.reference, &name));
  EXPECT_TRUE(m.dir.exists("BASEMEND.$00"));

  Marked other;
  // `work_file` keeps its default here, so the same file name now belongs to someone else.
  other.base = other.dir.file("BASEMEND");
  other.dir.write_file("BASEMEND.$$$", "another run's");
  const MaybeError e = begin_update(other.env, as_is(other.base), other.work_file, "", other.reference, &name);
  ASSERT_TRUE(e);
  EXPECT_EQ(printed(*e), "Error: Textbase error - regenerate before updating.\n");
}

TEST(InProgressMarker, LeftoverWorkRefusesTheUpdate) {
  struct Case {
    const char* file;
    bool leftover;
  };
  // A match needs the whole base name, in either case, and exactly two characters after the `$`:
  // `$1` is too short and `$ABC` too long.
  const Case cases[] = {
      {"PROJECTS.$00", true},  {"PROJECTS.$1A", true},  {"projects.$zz", true},
      {"PROJECTS.$1", false},  {"PROJECTS.$ABC", false}, {"PROJECTS._00", false},
      {"OTHER.$00", false},    {"PROJECTSX.$00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Marked m;
    m.dir.write_file(c.file, "left over");
    const MaybeError e = m.begin();
    if (c.leftover) {
      ASSERT_TRUE(e);
      // No recovery advice follows the message, since there is no PROJECTS.$01 that reads as a
      // journal.
      EXPECT_EQ(printed(*e), "Error: Textbase error - regenerate before updating.\n");
      // Nothing was created beside the leftover file.
      EXPECT_EQ(m.dir.list(), std::vector<std::string>{c.file});
      EXPECT_EQ(m.dir.read_text(c.file), "left over");
    } else {
      EXPECT_FALSE(e);
      EXPECT_TRUE(m.dir.exists("PROJECTS.$00"));
    }
  }
}

TEST(InProgressMarker, ADirectoryIsNotLeftoverWork) {
  Marked m;
  // The name fits the pattern, so only its being a directory keeps it from refusing the update.
  m.dir.make_dir("PROJECTS.$01");
  EXPECT_FALSE(m.begin());
}

TEST(InProgressMarker, FailuresToMakeTheMarker) {
  struct Case {
    const char* name;
    testing::FaultRule rule;
    std::string expected;  // with <M> for the marker's name
    // True once creation has succeeded: begin_update does not remove the marker when writing or
    // closing it fails.
    bool marker_left;
  };
  // The marker is written in two steps, header then record, hence write numbers 1 and 2. A short
  // write reports only the full disk, while a failing call puts the system's reason first.
  const Case cases[] = {
      {"search fails", testing::fail_nth(testing::FaultOp::find, 1, EIO),
       "<B>.$??: " + platform::Status::of(EIO).text() +
           "\nError: Textbase error - regenerate before updating.\n",
       false},
      {"creation denied", testing::fail_nth(testing::FaultOp::open, 1, EACCES, "$00"),
       "<M>: " + platform::Status::of(EACCES).text() + "\n", false},
      {"short write of the header", testing::short_write_nth(1, "$00"),
       "Error: Error writing to disk - disk may be full.\n", true},
      {"short write of the record", testing::short_write_nth(2, "$00"),
       "Error: Error writing to disk - disk may be full.\n", true},
      {"write fails", testing::fail_nth(testing::FaultOp::write, 2, EIO, "$00"),
       "<M>: " + platform::Status::of(EIO).text() +
           "\nError: Error writing to disk - disk may be full.\n",
       true},
      {"close fails", testing::fail_nth(testing::FaultOp::close, 1, EIO, "$00"),
       "<M>: " + platform::Status::of(EIO).text() +
           "\nError: Error writing to disk - disk may be full.\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Marked m;
    m.env.add_rule(c.rule);
    const MaybeError e = m.begin();
    ASSERT_TRUE(e);
    // Shows that the error came from the injected fault and not from some other cause.
    EXPECT_TRUE(m.env.fired());
    std::string expected = c.expected;
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<M>", m.base + ".$00"},
                                      {"<B>", m.base}}) {
      if (size_t at = expected.find(mark); at != std::string::npos)
        expected.replace(at, mark.size(), value);
    }
    EXPECT_EQ(printed(*e), expected);
    EXPECT_EQ(m.dir.exists("PROJECTS.$00"), c.marker_left);
    // A marker left behind, however short, makes the next begin refuse.
    if (c.marker_left) {
      // Without its rules the environment no longer injects faults, so this refusal comes from the
      // file left behind.
      m.env.clear_rules();
      const MaybeError again = m.begin();
      ASSERT_TRUE(again);
      EXPECT_EQ(printed(*again), "Error: Textbase error - regenerate before updating.\n");
    }
  }
}

}  // namespace
}  // namespace orq::basemend
