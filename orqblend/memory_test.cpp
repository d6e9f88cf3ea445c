// Memory exhaustion: each allocation of a run in turn is made to fail. The
// run prints the memory message and the cancel notice, ends with status 1
// and leaves the ORQ file and the supplemental file byte-identical; only a
// failure in the final rename, once the base file is under its backup name,
// is reported as that rename's failure so that the message says where the
// file is.
//
// This test binary replaces the global allocation functions; they behave as
// the ordinary ones until a test arms a failure.
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"

namespace {

struct AllocationFault {
  bool armed = false;
  long countdown = 0;  // the armed failure hits the allocation that takes it to 0
  bool fired = false;
};

AllocationFault g_allocation_fault;

}  // namespace

// The replacements pair malloc with free on purpose; GCC cannot see that
// every pointer freed here came from the malloc above.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  if (g_allocation_fault.armed && --g_allocation_fault.countdown == 0) {
    g_allocation_fault.fired = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }


namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::Scenario;
using test::CANCEL;
using test::obj;
using test::Obj;
using test::set;
using testing::extended_key;

// An output stream over a fixed buffer, so that the run's own output never
// allocates while a failure is armed.
class FixedOutput : public std::streambuf {
 public:
  FixedOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  std::string text() const { return std::string(pbase(), pptr()); }

 private:
  std::array<char, 1 << 16> buffer_{};
};

struct Outcome {
  int status = -1;
  bool fired = false;
  std::string out;
  std::string err;
};

// Runs the program with the n-th allocation failing (0: none fails).
Outcome run_failing_allocation(const std::vector<std::string>& args, long n) {
  auto out_buffer = std::make_unique<FixedOutput>();
  auto err_buffer = std::make_unique<FixedOutput>();
  std::ostream out(out_buffer.get());
  std::ostream err(err_buffer.get());
  platform::Env& env = platform::default_env();
  g_allocation_fault = {n > 0, n, false};
  const int status = orqblend_main(env, args, out, err);
  const bool fired = g_allocation_fault.fired;
  g_allocation_fault = {};
  return {status, fired, out_buffer->text(), err_buffer->text()};
}

TEST(Memory, EveryAllocationOfARunInTurnFails) {
  const Scenario scenarios[] = {
      {"set merge",
       "ORQ.MAC",
       {set("EDIT", {{extended_key(60), {'a'}}}), set("KEEP", {{'k', {}}})},
       "NEW.MAC",
       {set("edit", {{extended_key(61), {'b'}}}), set("ADD", {{'d', {'e'}}})},
       {"new.mac"},
       "ORQ.MAC",
       "ORQMAC.BAK"},
      {"starred copies",
       "ORQ.GET",
       {obj("MEMO", "orq memo"), obj("LETTER", "orq letter")},
       "NEW.GET",
       {obj("MEMO", "new memo"), obj("letter", "new letter")},
       {"NEW.GET"},
       "ORQ.GET",
       "ORQGET.BAK"},
      {"copy into an existing supplemental file",
       "ORQ.MCR",
       {obj("A", "orq a"), obj("B", "orq b")},
       // a name too long to be stored without an allocation
       "SUPPLEMENTAL_MACROS.MCR",
       {obj("B", "own b")},
       {"supplemental_macros.mcr", "-c", "-i", "-o", "A", "B"},
       "SUPPLEMENTAL_MACROS.MCR",
       "SUPPLEMENTAL_MACROS.BAK"},
      {"listing",
       "ORQ.MAC",
       {set("C", {{'c', {}}})},
       "NEW.MAC",
       {set("A", {{'a', {}}, {extended_key(60), {}}}), set("B", {{'b', {}}})},
       {"NEW.MAC", "-l"},
       "",
       ""},
  };
  const std::string out_of_memory = "Fatal internal error: not enough memory.\n" + std::string(CANCEL);
  for (const Scenario& s : scenarios) {
    std::string full_out;  // the standard output of an undisturbed run
    std::vector<uint8_t> merged;
    {
      BlendDir d;
      d.write(s.orq_name, test::file_of(s.orq));
      d.write(s.supplemental, test::file_of(s.supplemental_objects));
      const Outcome r = run_failing_allocation(s.args, 0);
      ASSERT_EQ(r.status, 0) << s.title << r.err;
      full_out = r.out;
      if (!s.base.empty()) merged = d.read(s.base);
    }
    long n = 1;
    for (;; ++n) {
      SCOPED_TRACE(std::string(s.title) + ", allocation #" + std::to_string(n));
      BlendDir d;
      d.write(s.orq_name, test::file_of(s.orq));
      d.write(s.supplemental, test::file_of(s.supplemental_objects));
      const test::Snapshot before = d.snapshot();
      const Outcome r = run_failing_allocation(s.args, n);
      if (!r.fired) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, full_out);
        break;
      }
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(full_out.compare(0, r.out.size(), r.out), 0) << r.out;
      test::Snapshot after = d.snapshot();
      const std::string last_rename_failed =
          "Error: Could not create " + s.base + " - use " + s.backup + "\n" + CANCEL;
      if (!s.base.empty() && r.err == last_rename_failed) {
        EXPECT_FALSE(d.exists(s.base));
        EXPECT_EQ(after[s.backup], before.at(s.base));
        EXPECT_EQ(after["ORQBLEND.$$$"], merged);
        continue;
      }
      EXPECT_EQ(r.err, out_of_memory);
      after.erase("ORQBLEND.$$$");  // may stay on disk as far as it was written
      EXPECT_EQ(after, before);
    }
    EXPECT_GT(n, 1) << s.title << ": no allocation was made";
  }
}

}  // namespace
}  // namespace orq::orqblend
