// Damaged input files met by a merge: a malformed set that would be copied
// into the merged file, an object cut short, a name field or an object over
// its limit, and a refused format version, in either file and under each
// operation. Every one ends the run with its message and status 1 before
// any rename: both files stay byte-identical and no backup is made.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::obj;
using testing::ObjectFileBuilder;

// Runs a merge that must fail; checks its texts and that nothing on disk
// changed (a partly written intermediate file may stay, as after any fatal
// failure during the merge).
void expect_refused_merge(const std::vector<uint8_t>& supplemental, const std::vector<uint8_t>& orq,
                          const std::string& ext, const std::vector<std::string>& args,
                          const std::string& err) {
  BlendDir d;
  d.write("NEW." + ext, supplemental);
  d.write("ORQ." + ext, orq);
  const test::Snapshot before = d.snapshot();
  const test::RunResult r = d.run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, err);
  test::Snapshot after = d.snapshot();
  after.erase("ORQBLEND.$$$");
  EXPECT_EQ(after, before);  // byte-identical inputs, no backup file
}

// The set body b, 0, c: its last definition has no closing zero.
const std::vector<uint8_t> UNTERMINATED_BODY = {'b', 0, 'c'};

TEST(DamagedInput, MalformedSetIsRefusedWhereverItWouldBeCopied) {
  // The bad set EDIT, after a good set, in one file; a set of another name
  // in the other. Each switch set copies EDIT from the file that holds it.
  const struct {
    std::vector<std::string> switches;
    bool bad_in_supplemental;
    bool both_hold_edit;  // EDIT also in the other file, as a good set
  } cases[] = {
      {{"-s"}, true, false},
      {{"-s"}, false, false},
      {{"-s"}, true, true},  // the supplemental version wins the clash
      {{"-i"}, true, false},
      {{"-i"}, false, false},
      {{"-i"}, false, true},  // the ORQ version wins the clash
      {{}, true, false},
      {{}, false, false},
      {{"-a", "-o", "EDIT"}, true, false},
      {{"-a", "-o", "EDIT"}, false, false},
      {{"-a", "-o", "OTHER"}, false, true},  // not named: the ORQ version
      {{"-x", "-o", "OTHER"}, true, false},
      {{"-x", "-o", "OTHER"}, false, false},
      {{"-x", "-o", "EDIT"}, false, true},  // named: the ORQ version
      {{"-c", "-o", "EDIT"}, true, false},
      {{"-c", "-o", "EDIT"}, false, false},
      {{"-c", "-o", "EDIT"}, false, true},  // named: taken from the ORQ file
  };
  for (const auto& c : cases) {
    std::string title = c.bad_in_supplemental ? "bad set in NEW.MAC," : "bad set in ORQ.MAC,";
    for (const std::string& s : c.switches) title += " " + s;
    if (c.both_hold_edit) title += ", both files hold EDIT";
    SCOPED_TRACE(title);

    ObjectFileBuilder bad;
    bad.add_set(c.bad_in_supplemental ? "NEWSET" : "ORQSET", {{'n', {'x'}}});
    const size_t offset = bad.next_offset();
    bad.add("EDIT", std::span<const uint8_t>(UNTERMINATED_BODY));
    bad.add_set("AFTER", {{'a', {}}});
    ObjectFileBuilder good;
    good.add_set(c.bad_in_supplemental ? "ORQSET" : "NEWSET", {{'o', {}}});
    if (c.both_hold_edit) good.add_set("EDIT", {{'e', {}}});

    const std::string bad_file = c.bad_in_supplemental ? "NEW.MAC" : "ORQ.MAC";
    std::vector<std::string> args = {"new.mac"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    expect_refused_merge(c.bad_in_supplemental ? bad.bytes() : good.bytes(),
                         c.bad_in_supplemental ? good.bytes() : bad.bytes(), "MAC", args,
                         "Error: malformed object in input file " + bad_file + " (set EDIT at offset " +
                             std::to_string(offset) +
                             ": last key definition not ended by a zero byte)\n");
  }
}

TEST(DamagedInput, ContainerFaultsInEitherFileEndTheMerge) {
  // Each damaged file starts with a good object A; the damage follows it.
  ObjectFileBuilder first;
  first.add("A", "first");
  const std::string at = " at offset " + std::to_string(first.next_offset()) + ")\n";
  std::vector<uint8_t> cut = ObjectFileBuilder(first).add("B", "second").bytes();
  cut.pop_back();
  const std::string eof = "Error: unexpected end-of-file in input file\n";
  const struct {
    const char* title;
    std::vector<uint8_t> bytes;
    std::string detail;  // of the malformed message; empty: `whole` is the message
    std::string whole;
  } damages[] = {
      {"object cut short by the end of the file", cut, "", eof},
      {"name field longer than 256 bytes",
       ObjectFileBuilder(first).add_raw(test::raw_object(257, std::string(256, 'N') + '\0', 0, 0)).bytes(),
       "name field longer than 256 bytes", ""},
      {"object longer than 32767 bytes",
       ObjectFileBuilder(first).add_raw(test::raw_object(2, std::string("A\0", 2), 32762, 32762)).bytes(),
       "object longer than 32767 bytes", ""},
      {"format version 0x0100", ObjectFileBuilder(first).version(0x00, 0x01).bytes(), "",
       "Your file was created with an earlier version of ORQ.\n"
       "ORQBLEND is not compatible with this version."},
  };
  const std::vector<uint8_t> good = test::file_of({obj("A", "other"), obj("C", "c")});
  const std::vector<std::vector<std::string>> runs = {{"NEW.GET"}, {"NEW.GET", "-c", "-o", "A"}};
  for (const auto& damage : damages) {
    for (const bool in_supplemental : {true, false}) {
      for (const std::vector<std::string>& args : runs) {
        const std::string bad_name = in_supplemental ? "NEW.GET" : "ORQ.GET";
        SCOPED_TRACE(std::string(damage.title) + " in " + bad_name + (args.size() > 1 ? ", -c" : ""));
        const std::string err =
            damage.detail.empty()
                ? damage.whole
                : "Error: malformed object in input file " + bad_name + " (" + damage.detail + at;
        expect_refused_merge(in_supplemental ? damage.bytes : good,
                             in_supplemental ? good : damage.bytes, "GET", args, err);
      }
    }
  }
}

}  // namespace
}  // namespace orq::orqblend
