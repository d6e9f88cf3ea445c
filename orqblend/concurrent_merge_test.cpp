// Two real orqblend processes started at the same moment in one directory,
// each merging its own named macro file into ORQ.MCR. The files are large
// enough that the two runs overlap, which the test measures (a run that had
// to wait says so). Whatever the interleaving, every outcome must be one of
// the orderly ones: one merge in place and the other refused with nothing
// changed by it. Both cannot succeed in turn: the first leaves ORQMCR.BAK
// behind, which the second then finds taken. Never a lost or malformed
// ORQ.MCR, never a success message from a run whose result is not in place.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"
#include "testing/child_process.h"
#include "testing/scratch_dir.h"

namespace orq::orqblend {
namespace {

using test::Obj;
using test::obj;

constexpr int REPETITIONS = 20;
constexpr int BASE_OBJECTS = 6000;

std::string numbered(const std::string& prefix, int n) {
  std::string digits = std::to_string(n);
  return prefix + std::string(6 - digits.size(), '0') + digits;
}

// A supplemental file that replaces every other base object with a version
// of its own and brings some objects that only it holds.
std::vector<Obj> supplemental_objects(const std::string& tag, int first) {
  std::vector<Obj> objects;
  for (int i = first; i < BASE_OBJECTS; i += 2) objects.push_back(obj(numbered("O", i), tag + " version"));
  for (int i = 0; i < 300; ++i) objects.push_back(obj(numbered(tag + "_", i), tag + " only"));
  return objects;
}

// The merge of `base` with `source` under -s: every base object in place,
// replaced by the source's object of the same name, then the source's own.
std::vector<Obj> merged_with_precedence(const std::vector<Obj>& base, const std::vector<Obj>& source) {
  std::vector<Obj> result = base;
  std::map<std::string, size_t> place;  // names here are unique and in upper case
  for (size_t i = 0; i < result.size(); ++i) place[result[i].name] = i;
  for (const Obj& s : source) {
    const auto found = place.find(s.name);
    if (found != place.end()) {
      result[found->second] = s;
    } else {
      result.push_back(s);
    }
  }
  return result;
}

struct TimedRun {
  testing::ChildResult result;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point end;
};

const char* WAIT_LINE_START = "Waiting for another program to finish with ORQ.MCR";

bool waited(const testing::ChildResult& r) { return r.err.rfind(WAIT_LINE_START, 0) == 0; }

// The standard error of a run after its waiting line, if it printed one.
std::string err_after_wait(const testing::ChildResult& r) {
  if (!waited(r)) return r.err;
  const size_t end = r.err.find('\n');
  return end == std::string::npos ? "" : r.err.substr(end + 1);
}

TEST(ConcurrentMerge, TwoRunsStartedTogetherNeverLoseOrCorruptTheFile) {
  std::vector<Obj> base;
  for (int i = 0; i < BASE_OBJECTS; ++i) base.push_back(obj(numbered("O", i), "base body"));
  const std::vector<Obj> a_objects = supplemental_objects("A", 0);
  const std::vector<Obj> b_objects = supplemental_objects("B", 1);
  const std::vector<uint8_t> base_file = test::file_of(base);
  const std::vector<uint8_t> a_file = test::file_of(a_objects);
  const std::vector<uint8_t> b_file = test::file_of(b_objects);
  const std::vector<uint8_t> merged_a = test::file_of(merged_with_precedence(base, a_objects));
  const std::vector<uint8_t> merged_b = test::file_of(merged_with_precedence(base, b_objects));
  const std::string completed = "Merge operation successfully completed.";
  const std::string backup_taken = "Error: Could not create ORQMCR.BAK\nA file of that name already exists.\n" +
                                   std::string(test::CANCEL);
  const std::string lock_timed_out = "Error: ORQ.MCR not found in current drive/directory.\n"
                                     "In use by another program\n" +
                                     std::string(test::CANCEL) + "\n";

  int overlapping = 0;  // repetitions in which the two runs were under way at once
  int waits = 0;        // repetitions in which one run had to wait for the other
  int a_first = 0;
  for (int rep = 0; rep < REPETITIONS; ++rep) {
    SCOPED_TRACE("repetition " + std::to_string(rep));
    testing::ScratchDir dir;
    dir.write_file("ORQ.MCR", base_file);
    dir.write_file("A.MCR", a_file);
    dir.write_file("B.MCR", b_file);
    testing::RunOptions opts;
    opts.working_dir = dir.path();

    TimedRun runs[2];
    const std::vector<std::string> args[2] = {{"A.MCR", "-s"}, {"B.MCR", "-s"}};
    std::latch start_together(2);
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
      threads[i] = std::thread([&, i] {
        start_together.arrive_and_wait();
        runs[i].start = std::chrono::steady_clock::now();
        runs[i].result = testing::run_program("orqblend", args[i], opts);
        runs[i].end = std::chrono::steady_clock::now();
      });
    }
    for (std::thread& t : threads) t.join();
    if (std::max(runs[0].start, runs[1].start) < std::min(runs[0].end, runs[1].end)) ++overlapping;
    if (waited(runs[0].result) || waited(runs[1].result)) ++waits;

    bool succeeded[2];
    for (int i = 0; i < 2; ++i) {
      const testing::ChildResult& r = runs[i].result;
      ASSERT_TRUE(r.started) << r.err;
      ASSERT_FALSE(r.timed_out) << args[i][0];
      // A success message comes exactly with status 0 and a clean error stream.
      succeeded[i] = r.out.find(completed) != std::string::npos;
      EXPECT_EQ(r.exit_status, succeeded[i] ? 0 : 1) << args[i][0] << "\n" << r.err;
      if (succeeded[i]) {
        EXPECT_EQ(err_after_wait(r), "") << args[i][0];
      } else {
        EXPECT_EQ(r.out, test::banner_text()) << args[i][0];
        const std::string refusal = err_after_wait(r);
        EXPECT_TRUE(refusal == backup_taken || refusal == lock_timed_out) << args[i][0] << "\n" << r.err;
      }
    }

    // Exactly one result in place, the replaced file kept as the backup,
    // the supplemental files untouched and no intermediate file left.
    ASSERT_NE(succeeded[0], succeeded[1]) << "A: " << runs[0].result.err << "B: " << runs[1].result.err;
    const std::vector<uint8_t>& expected = succeeded[0] ? merged_a : merged_b;
    EXPECT_TRUE(dir.read_file("ORQ.MCR") == expected) << (succeeded[0] ? "A" : "B") << "'s merge is not in place";
    EXPECT_TRUE(dir.read_file("ORQMCR.BAK") == base_file);
    EXPECT_TRUE(dir.read_file("A.MCR") == a_file);
    EXPECT_TRUE(dir.read_file("B.MCR") == b_file);
    EXPECT_FALSE(dir.exists("ORQBLEND.$$$"));
    EXPECT_EQ(dir.list().size(), 4u);
    if (succeeded[0]) ++a_first;
  }
  std::cout << "[          ] " << overlapping << " of " << REPETITIONS << " repetitions overlapped, "
            << waits << " with a wait; A merged first " << a_first << " times\n";
  // Without overlap the test would prove nothing about running together.
  EXPECT_GT(overlapping, 0);
  EXPECT_GT(waits, 0) << "no run ever found the other inside its merge: make the files larger";
}

}  // namespace
}  // namespace orq::orqblend
