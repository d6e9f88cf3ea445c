// Real runs that meet other runs and the system's limits: two updates of
// two textbases in one directory appending to one BASEMEND.LOG at the same
// moment, a run that must not take the work file another run holds even
// when the name changes hands while it is being taken, a run that starts
// while another one ends, and a run under a file-size limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "basemend/in_progress.h"
#include "basemend/update_run_fixture.h"
#include "basemend/work_file.h"
#include "platform/env.h"
#include "platform/scratch_file.h"
#include "testing/child_process.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using orq::testing::TextbaseBuilder;
using test_support::NEW;
using test_support::OLD;
using test_support::text;

TextbaseBuilder target_textbase(const std::string& name, size_t body_bytes = 10) {
  TextbaseBuilder target(name);
  target.generation(7)
      .add_text(text(0x101, 6, OLD, "same " + std::string(body_bytes, 's')))
      .add_text(text(0x102, 7, OLD, "outdated " + std::string(body_bytes, 'o')))
      .add_text(text(0x103, 8, OLD, "untouched " + std::string(body_bytes, 'u')));
  return target;
}

TextbaseBuilder supplemental_textbase(const std::string& name, int added = 1) {
  TextbaseBuilder supplemental(name);
  supplemental.generation(3).add_text(text(0x102, 2, NEW, "newer text"));
  for (int k = 0; k < added; ++k)
    supplemental.add_text(text(0x200 + static_cast<uint32_t>(k), static_cast<uint16_t>(3 + k), NEW,
                               "new text " + std::to_string(k)));
  return supplemental;
}

orq::testing::RunOptions options_in(const std::string& dir, const std::string& temp) {
  orq::testing::RunOptions options;
  options.working_dir = dir;
  options.env_set = {{"TEMP", temp}, {"LC_ALL", "C"}, {"TZ", "UTC0"}};
  options.timeout = std::chrono::seconds(30);
  return options;
}

TEST(OverlappingRuns, TwoUpdatesInOneDirectoryKeepEveryLogEntry) {
  const std::string program = orq::testing::bin_path("basemend");
  ASSERT_FALSE(program.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  orq::testing::ScratchDir dir;
  for (const char* sub : {"tb", "tmp", "projects", "others"}) dir.make_dir(sub);
  // Each run finds its own BASEMEND.ORQ in its current directory; both
  // share the textbase directory (and so the log) and TEMP.
  supplemental_textbase("PROJECTS").write_supplemental(dir.file("projects"));
  supplemental_textbase("OTHERS").write_supplemental(dir.file("others"));
  const orq::testing::TextbaseFiles projects = target_textbase("PROJECTS").build();
  const orq::testing::TextbaseFiles others = target_textbase("OTHERS").build();

  const int RUNS = 300;
  for (int run = 0; run < RUNS; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // Both textbases as before their update, so that both change again.
    orq::testing::write_textbase_files(dir.file("tb"), projects);
    orq::testing::write_textbase_files(dir.file("tb"), others);
    orq::testing::ChildResult first, second;
    std::thread a([&] {
      first = orq::testing::run_program(program, {dir.file("tb/projects")},
                                        options_in(dir.file("projects"), dir.file("tmp/")));
    });
    std::thread b([&] {
      second = orq::testing::run_program(program, {dir.file("tb/others")},
                                         options_in(dir.file("others"), dir.file("tmp/")));
    });
    a.join();
    b.join();
    ASSERT_EQ(first.exit_status, 0) << first.err;
    ASSERT_EQ(second.exit_status, 0) << second.err;
    ASSERT_NE(first.out.find(" has been updated.\n"), std::string::npos);
    ASSERT_NE(second.out.find(" has been updated.\n"), std::string::npos);
  }

  // Every entry is there, whole: three lines of the fixed layout each.
  const std::string log = dir.read_text("tb/BASEMEND.LOG").value_or("");
  std::istringstream lines(log);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 3u * 2 * RUNS) << log;
  EXPECT_EQ(log.back(), '\n');
  // Month (or day) and hour are padded to two places.
  const std::string described = R"( +\d+  [ \d]\d/\d\d/\d{2,3}  [ \d]\d:\d\d $)";
  const std::regex first_line("Textbase (PROJECTS|OTHERS  ) - Version (PROJECTS\\.ORQ|OTHERS\\.ORQ  ) " +
                              described);
  const std::regex second_line(std::string(20, ' ') + "Updated BASEMEND\\.ORQ " + described);
  const std::regex third_line(std::string(20, ' ') + "Created (PROJECTS\\.ORQ|OTHERS\\.ORQ  ) " +
                              described);
  int of_projects = 0;
  for (size_t at = 0; at < all.size(); at += 3) {
    SCOPED_TRACE("entry at line " + std::to_string(at + 1));
    std::smatch head;
    ASSERT_TRUE(std::regex_match(all[at], head, first_line)) << all[at];
    EXPECT_TRUE(std::regex_match(all[at + 1], second_line)) << all[at + 1];
    std::smatch tail;
    ASSERT_TRUE(std::regex_match(all[at + 2], tail, third_line)) << all[at + 2];
    EXPECT_EQ(head[2], tail[1]);
    if (head[1] == "PROJECTS") ++of_projects;
  }
  EXPECT_EQ(of_projects, RUNS);
}

// Reaches for BASEMEND.$$$ as a run does at the moment another run that
// held it ends: right after this run's first open of the name, the other
// run deletes it (its lock goes with its close).
class HandOverEnv : public platform::EnvWrapper {
 public:
  HandOverEnv(platform::Env& base, std::string temp) : EnvWrapper(base), temp_(std::move(temp)) {}

  platform::Status open(const std::string& path, platform::OpenMode mode,
                        std::unique_ptr<platform::File>* out) override {
    const platform::Status s = base().open(path, mode, out);
    if (s.ok() && !handed_over_ && path.ends_with(WORK_FILE_NAME)) {
      handed_over_ = true;
      EXPECT_TRUE(base().remove(path).ok());
    }
    return s;
  }
  std::optional<std::string> getenv(const std::string& name) override {
    if (name == "TEMP") return temp_;
    return base().getenv(name);
  }
  bool handed_over() const { return handed_over_; }

 private:
  std::string temp_;
  bool handed_over_ = false;
};

TEST(OverlappingRuns, AThirdRunNeverTakesTheWorkFileAnotherRunUses) {
  const std::string program = orq::testing::bin_path("basemend");
  ASSERT_FALSE(program.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  orq::testing::ScratchDir dir;
  for (const char* sub : {"tmp", "tb", "cwd"}) dir.make_dir(sub);
  // The work file of a run that is about to end.
  dir.write_file("tmp/BASEMEND.$$$", std::string(10 * NODE_SIZE, 'x'));

  // This process is the run that takes the place over.
  HandOverEnv env(platform::default_env(), dir.file("tmp/"));
  WorkFile work;
  ASSERT_FALSE(work.create(env, typed_name(dir.file("elsewhere/PROJECTS"))));
  ASSERT_TRUE(env.handed_over());
  ASSERT_EQ(work.name(), dir.file("tmp/BASEMEND.$$$"));
  std::vector<uint32_t> offsets;
  for (uint16_t n = 1; n <= 40; ++n) {
    uint32_t offset = 0;
    ASSERT_FALSE(work.append(Node{n, {n * 7u, n * 11u}, n, n, n, 0, 0}, &offset));
    offsets.push_back(offset);
  }

  // A third run with the same TEMP, on another textbase, in the middle of
  // this one's use of the work file.
  target_textbase("PROJECTS").write(dir.file("tb"));
  supplemental_textbase("PROJECTS", 30).write_supplemental(dir.file("cwd"));
  const orq::testing::ChildResult third =
      orq::testing::run_program(program, {dir.file("tb/projects")}, options_in(dir.file("cwd"), dir.file("tmp/")));
  EXPECT_EQ(third.exit_status, 0) << third.err;
  EXPECT_NE(third.out.find(" has been updated.\n"), std::string::npos) << third.out;

  // The work file is still this run's, under its name, node for node.
  EXPECT_EQ(dir.read_file("tmp/BASEMEND.$$$").value_or(std::vector<uint8_t>{}).size(),
            41u * NODE_SIZE);
  for (uint16_t n = 1; n <= 40; ++n) {
    Node back;
    ASSERT_FALSE(work.read(offsets[n - 1u], &back));
    EXPECT_EQ(back.number, n);
    EXPECT_EQ(back.key.part2, n * 11u);
  }
  work.remove();
  EXPECT_FALSE(dir.exists("tmp/BASEMEND.$$$"));
}

// Starts a real run on the same textbase at the moment this run deletes its
// in-progress marker, the last trace of its update.
class RunAtMarkerRemoval : public platform::EnvWrapper {
 public:
  RunAtMarkerRemoval(platform::Env& base, std::string argument, orq::testing::RunOptions options)
      : EnvWrapper(base), argument_(std::move(argument)), options_(std::move(options)) {}

  platform::Status remove(const std::string& path) override {
    if (path.ends_with(std::string(".") + MARKER_EXTENSION)) {
      second_ = orq::testing::run_program("basemend", {argument_}, options_);
      started_ = true;
    }
    return base().remove(path);
  }
  bool started() const { return started_; }
  const orq::testing::ChildResult& second() const { return second_; }

 private:
  std::string argument_;
  orq::testing::RunOptions options_;
  orq::testing::ChildResult second_;
  bool started_ = false;
};

TEST(OverlappingRuns, ARunStartedAsAnotherEndsNeverFindsItsMarker) {
  ASSERT_FALSE(orq::testing::bin_path("basemend").empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  test_support::UpdateDir u;
  u.target(target_textbase("PROJECTS"));
  u.supplemental(supplemental_textbase("PROJECTS"));
  u.dir.make_dir("tmp2");
  // The second run finds BASEMEND.ORQ where the first one's program lies.
  RunAtMarkerRemoval env(u.env, u.argument(), options_in(u.dir.file("prog"), u.dir.file("tmp2/")));
  std::ostringstream out, err;
  ASSERT_EQ(basemend_main(env, {u.argument()}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find(" has been updated.\n"), std::string::npos) << out.str();
  ASSERT_TRUE(env.started());
  // Until the marker is gone the textbase is in use; a run that found it
  // free would take the finished update for an interrupted one.
  const orq::testing::ChildResult& second = env.second();
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_NE(second.out.find(" is in use by another person.\n"), std::string::npos) << second.out;
  EXPECT_EQ(second.err, "");
}

TEST(OverlappingRuns, AFileSizeLimitEndsTheRunWithTheDiskFullReport) {
  const std::string program = orq::testing::bin_path("basemend");
  ASSERT_FALSE(program.empty()) << "ORQ_BIN_DIR is not set: run the tests through ctest";
  struct Case {
    const char* name;
    int64_t room;  // bytes allowed beyond the text file's size (negative: below it)
    std::string err;  // <T> for TEMP
  };
  const Case cases[] = {
      // The work file grows first: it passes the limit before the update.
      {"work file", -900, "Error: No room on disk for work file <T>BASEMEND.$$$.\n"},
      // The text file grows first: the update had begun, and is undone.
      {"text file", 8,
       "Error: Error writing to disk - disk may be full.\n"
       "The textbase has been restored to its state before the update.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orq::testing::ScratchDir dir;
    for (const char* sub : {"tmp", "tb", "cwd"}) dir.make_dir(sub);
    // A text file of about 1000 bytes, beyond which every other file stays.
    target_textbase("PROJECTS", 300).write(dir.file("tb"));
    supplemental_textbase("PROJECTS", 2).write_supplemental(dir.file("cwd"));
    const test_support::DirectoryBytes before = test_support::directory_bytes(dir, "tb");
    orq::testing::RunOptions options = options_in(dir.file("cwd"), dir.file("tmp/"));
    options.file_size_limit =
        static_cast<int64_t>(before.at("PROJECTS.ORQ").size()) + c.room;
    ASSERT_GT(options.file_size_limit, 2 * static_cast<int64_t>(NODE_SIZE));

    const orq::testing::ChildResult r =
        orq::testing::run_program(program, {dir.file("tb/projects")}, options);
    EXPECT_EQ(r.exit_status, 1) << "a signal ends a program with 128 + its number";
    std::string expected = c.err;
    if (size_t at = expected.find("<T>"); at != std::string::npos)
      expected.replace(at, 3, dir.file("tmp/"));
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(r.out.find("been updated"), std::string::npos);
    const test_support::DirectoryBytes after = test_support::directory_bytes(dir, "tb");
    test_support::DirectoryBytes unchanged = after;
    unchanged.erase(test_support::UpdateDir::created("OR%"));
    EXPECT_EQ(unchanged, before);
  }
}

}  // namespace
}  // namespace orq::basemend
