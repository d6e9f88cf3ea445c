// Injected failures at every call site of a merge and of a listing: each
// read, seek, length query, write, short write, sync, close of the merged
// file, open, lock and rename in turn. Every failure prints its message, ends with
// status 1 and leaves the ORQ file and the supplemental file byte-identical.
// One pair of files is larger than the blocks they are read and written in,
// so that reads and writes also fail in a later block.
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"
#include "testing/fault_env.h"

namespace orq::orqblend {
namespace {

using testing::FaultEnv;
using testing::FaultOp;
using testing::FaultRule;
using test::BlendDir;
using test::Scenario;
using test::CANCEL;
using test::obj;
using test::Obj;
using test::set;
using testing::extended_key;

std::vector<Obj> many_objects(const std::string& prefix, int count) {
  std::vector<Obj> objects;
  for (int i = 0; i < count; ++i) objects.push_back(obj(prefix + std::to_string(i), std::string(90, 'b')));
  return objects;
}

const Scenario SCENARIOS[] = {
    {"files of several blocks",
     "ORQ.GET",
     many_objects("FORM", 3000),
     "NEW.GET",
     many_objects("form", 3000),
     {"NEW.GET", "-s"},
     "ORQ.GET",
     "ORQGET.BAK"},
    {"set merge",
     "ORQ.MAC",
     {set("EDIT", {{extended_key(60), {'a'}}}), set("KEEP", {{'k', {}}}),
      set("BIG", std::vector<testing::KeyDef>(3000, {'b', {'x'}}))},
     "NEW.MAC",
     {set("edit", {{extended_key(61), {'b'}}}), set("ADD", {{'d', {'e'}}})},
     {"NEW.MAC"},
     "ORQ.MAC",
     "ORQMAC.BAK"},
    {"starred copy and precedence-free add",
     "ORQ.GET",
     {obj("MEMO", std::string(5000, 'o')), obj("OLD", "o")},
     "NEW.GET",
     {obj("MEMO", std::string(5000, 'n')), obj("NEWER", "n")},
     {"NEW.GET"},
     "ORQ.GET",
     "ORQGET.BAK"},
    {"copy into an existing supplemental file",
     "ORQ.MCR",
     {obj("A", std::string(6000, 'a')), obj("B", "b")},
     "NEW.MCR",
     {obj("B", "own b")},
     {"NEW.MCR", "-c", "-i", "-o", "A"},
     "NEW.MCR",
     "NEW.BAK"},
};

struct FaultKind {
  const char* title;
  std::function<FaultRule(int)> rule;
  // The expected standard error for the n-th firing call; empty: any text
  // from the known messages is accepted.
  std::function<std::string(const Scenario&, int)> err;
};

std::string read_error(const Scenario&, int) {
  return "Error reading input file: " + platform::Status::of(EIO).text() + "\n";
}
std::string write_error(const Scenario&, int) {
  return "Error writing output file: " + platform::Status::of(EIO).text() + "\n";
}
// The replace lock for the base file could not be had: the base file's own
// failure, with the reason.
std::string base_lock_error(const Scenario& s) {
  const std::string reason = platform::Status::of(EIO).text() + "\n";
  if (s.base != s.orq_name) return "Error: Could not create " + s.base + "\n" + reason + CANCEL;
  return "Error: " + s.orq_name + " not found in current drive/directory.\n" + reason + CANCEL + "\n";
}

const FaultKind FAULTS[] = {
    {"read", [](int n) { return testing::fail_nth(FaultOp::read, n, EIO); }, read_error},
    {"seek", [](int n) { return testing::fail_nth(FaultOp::seek, n, EIO); }, read_error},
    {"length", [](int n) { return testing::fail_nth(FaultOp::length, n, EIO); }, read_error},
    {"write", [](int n) { return testing::fail_nth(FaultOp::write, n, EIO); }, write_error},
    {"short write", [](int n) { return testing::short_write_nth(n); },
     [](const Scenario&, int) {
       return "Error writing to disk.  Disk is probably full.\n" + std::string(CANCEL);
     }},
    {"sync", [](int n) { return testing::fail_nth(FaultOp::sync, n, EIO); }, write_error},
    {"close of the merged file",
     [](int n) { return testing::fail_nth(FaultOp::close, n, EIO, "ORQBLEND.$$$"); }, write_error},
    {"open",
     [](int n) { return testing::fail_nth(FaultOp::open, n, EIO); },
     [](const Scenario& s, int n) {
       const bool copy = s.base != s.orq_name;
       const std::string c = CANCEL;
       switch (n) {
         case 1:
           return copy ? "Error: " + s.orq_name + " not found in current drive/directory.\n" + c + "\n"
                       : "Error: " + s.supplemental + " not found.\n" + c + "\n";
         case 2: return base_lock_error(s);  // the directory opened for the replace lock
         case 3:
           // Under copy an unreadable supplemental file counts as absent, and
           // the rename onto its name then refuses to replace it.
           return copy ? "Error: Could not create " + s.base + "\n" + c
                       : "Error: " + s.orq_name + " not found in current drive/directory.\n" + c + "\n";
         case 4: return s.backup + ": " + platform::Status::of(EIO).text() + "\n" + c;
         default: return "Error: Could not create intermediate file.\n" + c + "\n";
       }
     }},
    {"lock",
     [](int n) { return testing::fail_nth(FaultOp::lock, n, EIO); },
     [](const Scenario& s, int n) {
       if (n == 1) return base_lock_error(s);
       return "Error: Could not create intermediate file.\n" + std::string(CANCEL) + "\n";
     }},
    {"rename",
     [](int n) { return testing::fail_nth(FaultOp::rename, n, EIO); },
     [](const Scenario& s, int n) {
       if (n == 1) return "Error: Could not create " + s.backup + "\n" + std::string(CANCEL) + "\n";
       return "Error: Could not create " + s.base + " - use " + s.backup + "\n" + std::string(CANCEL);
     }},
};

TEST(Faults, EveryCallSiteOfAMerge) {
  for (const Scenario& s : SCENARIOS) {
    // The result of an undisturbed run, to compare half-finished files with.
    std::vector<uint8_t> merged;
    {
      BlendDir d;
      d.write(s.orq_name, test::file_of(s.orq));
      d.write(s.supplemental, test::file_of(s.supplemental_objects));
      ASSERT_EQ(d.run(s.args).status, 0) << s.title;
      merged = d.read(s.base);
    }
    for (const FaultKind& f : FAULTS) {
      int n = 1;
      for (;; ++n) {
        SCOPED_TRACE(std::string(s.title) + ", " + f.title + " #" + std::to_string(n));
        BlendDir d;
        d.write(s.orq_name, test::file_of(s.orq));
        d.write(s.supplemental, test::file_of(s.supplemental_objects));
        const test::Snapshot before = d.snapshot();
        FaultEnv env(platform::default_env());
        env.add_rule(f.rule(n));
        const test::RunResult r = d.run(s.args, &env);
        if (!env.fired()) {
          EXPECT_EQ(r.status, 0);
          break;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, f.err(s, n));
        test::Snapshot after = d.snapshot();
        const bool second_rename = std::string(f.title) == "rename" && n == 2;
        if (second_rename) {
          // The base file is only under its backup name, as the message says,
          // and the merged result waits in the intermediate file.
          EXPECT_FALSE(d.exists(s.base));
          EXPECT_EQ(after[s.backup], before.at(s.base));
          EXPECT_EQ(after["ORQBLEND.$$$"], merged);
          EXPECT_EQ(after.at(s.base == s.orq_name ? s.supplemental : s.orq_name),
                    before.at(s.base == s.orq_name ? s.supplemental : s.orq_name));
          continue;
        }
        after.erase("ORQBLEND.$$$");  // may stay on disk as far as it was written
        EXPECT_EQ(after, before);
      }
      EXPECT_GT(n, 1) << s.title << ": no " << f.title << " call was made";
    }
  }
}

TEST(Faults, EveryReadOfAListing) {
  BlendDir d;
  d.write("NEW.MAC", test::file_of({set("A", {{'a', {}}}),
                                     set("B", std::vector<testing::KeyDef>(2500, {'b', {}}))}));
  d.write("ORQ.MAC", test::file_of({set("C", {{'c', {}}})}));
  const test::Snapshot before = d.snapshot();
  for (FaultOp op : {FaultOp::read, FaultOp::seek, FaultOp::length}) {
    int n = 1;
    for (;; ++n) {
      FaultEnv env(platform::default_env());
      env.add_rule(testing::fail_nth(op, n, EIO));
      const test::RunResult r = d.run({"NEW.MAC", "-l"}, &env);
      if (!env.fired()) {
        // Undisturbed, both files are listed in full.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        break;
      }
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, read_error(SCENARIOS[0], n));
      EXPECT_EQ(d.snapshot(), before);
    }
    EXPECT_GT(n, 2);
  }
}

}  // namespace
}  // namespace orq::orqblend
