// orqtb as a program: its command line and exit statuses, names handled as
// BASEMEND handles them, what it does beside an update (a marker, a lock
// file), the dump of the bundled sample against its checked-in listing, and
// the JSON form read back with a JSON parser.
#include "orqtb/orqtb_main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/front_door.h"
#include "orqtb/help.h"
#include "orqtb/json_fixture.h"
#include "testing/child_process.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::orqtb {
namespace {

using test_support::Json;
using test_support::JsonParser;

// status starts at -1, which is none of orqtb's exit statuses, so an outcome that was never filled
// in cannot pass for a real one.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Calls orqtb_main inside the test process, past the front door in main.cpp. "--help" or
// "--version" would therefore get the usage error here; CommandLines starts the built program for
// that reason.
Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.status = orqtb_main(platform::default_env(), args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// One text with two keywords. The first ends in byte 0x82, outside ASCII, so that the JSON test
// can see whether such a byte survives the way out and back.
orq::testing::TextbaseBuilder small_textbase(const std::string& name) {
  orq::testing::TextSpec spec;
  spec.key1 = 0x101;
  spec.number = 1;
  spec.body = "a text";
  spec.keywords = std::vector<std::string>{"caf\x82", "!two"};
  orq::testing::TextbaseBuilder b(name);
  b.add_text(spec);
  return b;
}

// Stays empty when the directory of the built programs is not known, so that a test can stop with
// a hint on how to run it instead of failing on a path like "/../sample".
std::string sample_dir() {
  const std::string bin = orq::testing::bin_path("");
  return bin.empty() ? std::string() : bin + "/../sample";
}

// Runs the built program, because the first two cases are answered in main.cpp and never reach
// orqtb_main.
TEST(OrqtbProgram, CommandLines) {
  const std::string version = cli::version_text(PROGRAM);
  struct Case {
    std::vector<std::string> args;
    int status;
    bool usage_on_err;  // else the expected standard output below
    std::string out;
  };
  // The refused lines each break a different rule: no command, an unknown one, no target, two
  // targets, an option of another command, a misspelt option. "--version x" is no request to the
  // front door, so it goes on to orqtb_main, where "--version" is not a command.
  const Case cases[] = {
      {{"--version"}, 0, false, version},
      {{"--help"}, 0, false, usage_text()},
      {{}, 2, true, ""},
      {{"list", "TB"}, 2, true, ""},
      {{"dump"}, 2, true, ""},
      {{"check", "A", "B"}, 2, true, ""},
      {{"check", "--supplemental", "A"}, 2, true, ""},
      {{"dump", "--jsn", "A"}, 2, true, ""},
      {{"--version", "x"}, 2, true, ""},
  };
  for (const Case& c : cases) {
    // The arguments joined by spaces name the failing case in the test's output.
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const orq::testing::ChildResult r = orq::testing::run_program("orqtb", c.args);
    // Without this stop a program that could not be started would show up as wrong statuses and
    // empty output in every case.
    ASSERT_TRUE(r.started) << "ORQ_BIN_DIR must name the built programs";
    EXPECT_EQ(r.exit_status, c.status);
    if (c.usage_on_err) {
      EXPECT_EQ(r.err, usage_text());
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(OrqtbProgram, TheSampleDumpsAsItsCheckedInListing) {
  const char* source = std::getenv("ORQ_SOURCE_DIR");
  ASSERT_TRUE(source != nullptr && !sample_dir().empty()) << "run the tests through ctest";
  const orq::testing::ChildResult r = orq::testing::run_program("orqtb", {"dump", sample_dir() + "/SAMPLE"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // Opened in binary mode so that the comparison is byte for byte, line ends included.
  std::ifstream expected_file(std::string(source) + "/orqtb/sample_dump.expected", std::ios::binary);
  ASSERT_TRUE(expected_file) << "orqtb/sample_dump.expected is missing";
  std::ostringstream expected;
  expected << expected_file.rdbuf();
  EXPECT_EQ(r.out, expected.str())
      << "the listing changed; if that is meant, write it anew with: orqtb dump <build>/sample/SAMPLE "
         "> orqtb/sample_dump.expected";

  // The name is given in lower case while the file is SAMPLE; the line checked below shows that
  // the report uses the upper-case name.
  const orq::testing::ChildResult check = orq::testing::run_program("orqtb", {"check", sample_dir() + "/sample"});
  EXPECT_EQ(check.exit_status, 0);
  EXPECT_EQ(check.out, "SAMPLE: no violations\n");
}

TEST(OrqtbProgram, JsonReadsBackAsTheListingSaysIt) {
  ASSERT_FALSE(sample_dir().empty()) << "run the tests through ctest";
  const Outcome r = run({"dump", "--json", sample_dir() + "/SAMPLE.ORQ"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::optional<Json> doc = JsonParser(r.out).parse();
  ASSERT_TRUE(doc) << r.out.substr(0, 400);
  EXPECT_EQ(doc->get("textbase")->bytes(), "SAMPLE");
  // One entry for each of the seven files of a textbase. The other figures here, such as 36 texts
  // and the first text's number 6, belong to the bundled sample and must change together with it.
  EXPECT_EQ(doc->get("files")->elements.size(), 7u);
  EXPECT_EQ(doc->get("texts")->elements.size(), 36u);
  const Json& first = doc->get("texts")->elements.at(0);
  EXPECT_EQ(first.get("number")->number, 6);
  EXPECT_EQ(first.get("stamp")->bytes(), "2004-03-12 09:15:00");
  EXPECT_EQ(first.get("references")->elements.size(), 2u);

  // Code page 437 bytes come back as the characters of their byte values.
  orq::testing::ScratchDir dir;
  small_textbase("TB").write(dir.path());
  const Outcome small = run({"dump", "--json", dir.file("TB")});
  const std::optional<Json> s = JsonParser(small.out).parse();
  ASSERT_TRUE(s);
  const Json& keywords = *s->get("texts")->elements.at(0).get("keywords");
  ASSERT_EQ(keywords.elements.size(), 2u);
  // The text's own list keeps the spelling it was built with, while the textbase's keyword list
  // below gives the same keyword with a capital first letter. Byte 0x82 must come back unchanged
  // in both.
  EXPECT_EQ(keywords.elements[0].bytes(), "caf\x82");
  EXPECT_EQ(s->get("keywords")->elements.at(0).get("keyword")->bytes(), "Caf\x82");

  // The supplemental form takes one file under its full name, with its extension, instead of the
  // name of a textbase.
  const Outcome supplemental = run({"dump", "--json", "--supplemental", sample_dir() + "/BASEMEND.ORQ"});
  ASSERT_EQ(supplemental.status, 0) << supplemental.err;
  const std::optional<Json> sup = JsonParser(supplemental.out).parse();
  ASSERT_TRUE(sup);
  EXPECT_EQ(sup->get("texts")->elements.size(), 45u);
}

TEST(OrqtbProgram, NamesAsBasemendTakesThem) {
  orq::testing::ScratchDir dir;
  dir.make_dir("Data");
  // Built in memory rather than written at once, because the files are to be stored under
  // lower-case names that the typed names below do not match exactly.
  orq::testing::TextbaseFiles files = small_textbase("TB").build();
  for (auto& [extension, bytes] : files.files) {
    std::string lower = extension;
    // Right only for the letters A to Z, which is all the extensions contain: 'T' is 84, and 84 -
    // 65 + 97 gives 116, 't'.
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    dir.write_file("Data/tb." + lower, bytes);
  }
  // Any case, either separator, with or without an extension.
  for (const std::string& name : {dir.path() + "/data/TB", dir.path() + "\\DATA\\tb.tix", dir.path() + "/Data/Tb.ORQ"}) {
    SCOPED_TRACE(name);
    const Outcome r = run({"check", name});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "TB: no violations\n");
  }
  // A case variant beside it is not guessed at.
  dir.write_file("Data/TB.TIX", files.files.at("TIX"));
  // tb.tix and TB.TIX now both fit the typed name. This needs a file system that tells case apart;
  // on another one the second write would have replaced the first file, and the name would not be
  // ambiguous.
  const Outcome ambiguous = run({"check", dir.path() + "/Data/tb"});
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_NE(ambiguous.err.find("Name matches several files"), std::string::npos) << ambiguous.err;
  EXPECT_EQ(ambiguous.out, "");
}

TEST(OrqtbProgram, AFileThatCannotBeReadIsStatus2WithTheReason) {
  orq::testing::ScratchDir dir;
  small_textbase("TB").write(dir.path());
  // Six of the seven files are still there, so the test also shows that nothing is reported or
  // dumped from an incomplete set.
  std::remove(dir.file("TB.TPT").c_str());
  for (const char* command : {"check", "dump"}) {
    const Outcome r = run({command, dir.file("TB")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "orqtb: " + dir.file("TB.TPT") + ": No such file or directory\n");
    EXPECT_EQ(r.out, "");
  }
  // This file was never written to the directory, so the same message is expected by way of the
  // single-file read.
  const Outcome supplemental = run({"dump", "--supplemental", dir.file("BASEMEND.ORQ")});
  EXPECT_EQ(supplemental.status, 2);
  EXPECT_EQ(supplemental.err, "orqtb: " + dir.file("BASEMEND.ORQ") + ": No such file or directory\n");
}

TEST(OrqtbProgram, BesideAnUpdateItOnlyLooks) {
  orq::testing::ScratchDir dir;
  small_textbase("TB").write(dir.path());
  // The directory listing is compared before and after both commands, since a lock file left
  // behind would not show in their status or output.
  const auto before = dir.list();
  EXPECT_EQ(run({"check", dir.file("TB")}).status, 0);
  EXPECT_EQ(run({"dump", dir.file("TB")}).status, 0);
  EXPECT_EQ(dir.list(), before) << "orqtb created a file (the lock file?)";

  // The marker of an update that is running or did not finish.
  dir.write_file("TB.$00", std::string("ORQ\x01\x01", 5));
  const Outcome check = run({"check", dir.file("TB")});
  // The textbase itself is sound, so the marker alone accounts for the one violation and for
  // status 1.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "TB.$00 0: in-progress marker: an update is running or did not finish, so the files may not "
            "fit together; BASEMEND refuses the textbase until it is regenerated\n"
            "TB: 1 violation\n");
  // dump judges nothing: it shows the marker as part of the document and still ends with 0, where
  // check ends with 1.
  const Outcome dump = run({"dump", dir.file("TB")});
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("in_progress_marker: name=\"TB.$00\" present=yes note="), std::string::npos);

  // The JSON form must give the same status and the same single violation as the text form above.
  const Outcome json = run({"check", "--json", dir.file("TB")});
  EXPECT_EQ(json.status, 1);
  const std::optional<Json> doc = JsonParser(json.out).parse();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->get("violations")->elements.size(), 1u);
  EXPECT_EQ(doc->get("violations")->elements[0].get("file")->bytes(), "TB.$00");
}

}  // namespace
}  // namespace orq::orqtb
