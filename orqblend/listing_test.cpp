// Listing with -l: the three kinds of file, the key names of every class,
// which files are listed, and the header and container failures that end a
// listing.
#include "orqblend/listing.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::obj;
using test::set;
using testing::extended_key;
using testing::ObjectFileBuilder;
using testing::special_key;

// Runs the whole program with -l on files built in a scratch directory and compares status, both
// output streams and the directory afterwards. The first test fixes the layout and key names, the
// second which files are listed, the third how far a listing gets before damage stops it. Expected
// texts are spelled out in full, so a changed blank line or tab in the listing fails here.
TEST(Listing, EachKindOfFile) {
  // The keys of ALL sit on the edges of the name tables. Extended codes have 168 slots, so 167 is
  // the last and prints Alt-Enter, while 170 lies past the end and prints "?". Codes 0 and 2 are
  // inside the table but unnamed, and print "?" as well.
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string out;
  } cases[] = {
      {"KEYS.MAC",
       ObjectFileBuilder()
           .add_set("EDIT", {{extended_key(60), {'x', 'y'}}, {0x01, {extended_key(61)}}})
           .add_set("EMPTY", {})
           .add_set("ALL", {{0x00, {}},
                            {0x1B, {}},
                            {'a', {}},
                            {extended_key(0), {'z'}},
                            {extended_key(2), {}},
                            {extended_key(170), {}},
                            {extended_key(167), {}},
                            {special_key(9), {}},
                            {special_key(13), {}},
                            {special_key(14), {}}})
           .bytes(),
       "\nContents of keyboard macro file KEYS.MAC\n\n"
       "\tSet: EDIT\n\t    Key: F1\n\t    Key: ^A\n"
       "\tSet: EMPTY\n"
       "\tSet: ALL\n\t    Key: ^@\n\t    Key: ESC\n\t    Key: 'a'\n\t    Key: ?\n\t    Key: ?\n"
       "\t    Key: ?\n\t    Key: Alt-Enter\n\t    Key: ^[\n\t    Key: Scroll-lock\n"
       "\t    Key: ?\n"},
      {"NAMED.MCR", test::file_of({obj("GO", "macro"), obj("stop", "")}),
       "\nContents of named macro file NAMED.MCR\n\n\tGO\n\tstop\n"},
      {"FORMS.GET", test::file_of({obj("MEMO", "template")}),
       "\nContents of guided-entry template file FORMS.GET\n\n\tMEMO\n"},
      {"EMPTY.GET", test::file_of({}),
       "\nContents of guided-entry template file EMPTY.GET\n\n\tFile is empty\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BlendDir d;
    d.write(c.name, c.bytes);
    const test::RunResult r = d.run({c.name, "-l"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
    // The input is still the sole entry: listing leaves no ORQ file, backup or intermediate file
    // behind.
    EXPECT_EQ(d.dir().list(), std::vector<std::string>{c.name});
  }
}

// The supplemental file comes first and the ORQ file second, but an ORQ file that is itself the
// argument is listed once.
TEST(Listing, SupplementalFileThenTheOrqFileOnce) {
  BlendDir d;
  d.dir().make_dir("sub");
  d.write("sub/NEW.MCR", test::file_of({obj("A", "")}));
  d.write("ORQ.MCR", test::file_of({obj("B", "")}));
  d.write("ORQMCR.BAK", test::file_of({}));  // no backup is made when listing
  const test::Snapshot before = d.snapshot();
  // Typed in lower case although the file on disk is NEW.MCR, so the run has to find it without
  // regard to case.
  const std::string sub = d.dir().path() + "/sub/new.mcr";
  // The title shows the whole path in upper case, scratch directory included, so the expected text
  // is computed at run time.
  const std::string sub_upper = test::upper_for_test(sub);
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-l", sub},
       "\nContents of named macro file " + sub_upper + "\n\n\tA\n" +
           "\nContents of named macro file ORQ.MCR\n\n\tB\n"},
      {{"orq.mcr", "/L"}, "\nContents of named macro file ORQ.MCR\n\n\tB\n"},
  };
  for (const auto& c : cases) {
    const test::RunResult r = d.run(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
    // One snapshot serves both cases, so a change made by the first would also show in the second.
    EXPECT_EQ(d.snapshot(), before);
  }
  // A missing ORQ file is no error when listing.
  d.remove("ORQ.MCR");
  const test::RunResult r = d.run({"sub/new.mcr", "-l"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\nContents of named macro file SUB/NEW.MCR\n\n\tA\n");
}

// Puts a sound object before one whose declared lengths may disagree with the bytes that follow.
// GOOD still never appears in the output, because the whole directory is read before the first
// name is printed.
std::vector<uint8_t> object_with_fields(uint16_t name_field, const std::string& name_bytes,
                                        uint16_t body_length, size_t body_bytes) {
  return ObjectFileBuilder()
      .add("GOOD", "ok")
      .add_raw(test::raw_object(name_field, name_bytes, body_length, body_bytes))
      .bytes();
}

TEST(Listing, DamagedFilesEndTheRunAfterTheTitle) {
  const std::string title = "\nContents of guided-entry template file BAD.GET\n\n";
  const std::string malformed = "Error: malformed object in input file BAD.GET (";
  // The final 0xF1 opens a two-byte extended code whose second byte is absent, so the body ends
  // inside a code.
  const uint8_t unterminated[] = {'a', 0x00, 'b', 0xF1};
  std::vector<uint8_t> cut = test::file_of({obj("A", "body")});
  // With its last byte gone, the object declares one byte more than the file holds.
  cut.pop_back();
  // The size cases go just past each limit. A name field of 257 is one over 256, and a 2-byte name
  // field with a 32762-byte body and 4 bytes of length fields makes 32768, one over 32767. In the
  // case "ABC" the field of 3 has no room for the ending zero byte.
  const struct {
    const char* title;
    std::string name;
    std::vector<uint8_t> bytes;
    std::string err_prefix;  // the whole message when no detail follows
    bool whole;
  } cases[] = {
      {"magic in lower case", "BAD.GET", ObjectFileBuilder().magic("orq").bytes(),
       "Error: file is not a valid ORQ file.", true},
      {"other magic", "BAD.GET", ObjectFileBuilder().magic("ORX").add("A", "").bytes(),
       "Error: file is not a valid ORQ file.", true},
      {"earlier version", "BAD.GET", ObjectFileBuilder().version(0, 1).bytes(),
       "Your file was created with an earlier version of ORQ.\n"
       "ORQBLEND is not compatible with this version.",
       true},
      {"later version", "BAD.GET", ObjectFileBuilder().version(2, 1).bytes(),
       "Your file was created with an earlier version of ORQ.\n"
       "ORQBLEND is not compatible with this version.",
       true},
      {"shorter than the header", "BAD.GET", {'O', 'R', 'Q', 1},
       "Error: unexpected end-of-file in input file\n", true},
      {"object cut short", "BAD.GET", cut, "Error: unexpected end-of-file in input file\n", true},
      {"name field cut short", "BAD.GET", object_with_fields(9, "ABC", 0, 0),
       "Error: unexpected end-of-file in input file\n", true},
      {"name field longer than 256 bytes", "BAD.GET",
       object_with_fields(257, std::string(256, 'N') + '\0', 0, 0), malformed, false},
      {"name not ended inside its field", "BAD.GET", object_with_fields(3, "ABC", 0, 0), malformed,
       false},
      {"object longer than 32767 bytes", "BAD.GET", object_with_fields(2, std::string("A\0", 2), 32762, 32762),
       malformed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    BlendDir d;
    d.write(c.name, c.bytes);
    const test::RunResult r = d.run({c.name, "-l"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, title);
    // Whole messages are compared exactly, including whether they end in a line end; for the
    // others the detail after the bracket is left open, and just the prefix and the closing line
    // end are checked.
    if (c.whole) {
      EXPECT_EQ(r.err, c.err_prefix);
    } else {
      EXPECT_EQ(r.err.substr(0, c.err_prefix.size()), c.err_prefix);
      EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n');
    }
    EXPECT_EQ(d.dir().list(), std::vector<std::string>{c.name});
  }

  // Set bodies are parsed while the listing is being printed, unlike the directory. FINE is
  // therefore listed in full and the name BROKEN is out before its body fails; the buffered text
  // still reaches the stream on that early return.
  BlendDir d;
  d.write("BAD.MAC", ObjectFileBuilder()
                         .add_set("FINE", {{'f', {}}})
                         .add("BROKEN", std::span<const uint8_t>(unterminated))
                         .bytes());
  const test::RunResult r = d.run({"BAD.MAC", "-l"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "\nContents of keyboard macro file BAD.MAC\n\n\tSet: FINE\n\t    Key: 'f'\n\tSet: BROKEN\n");
  // 47 is the length of the expected prefix, opening bracket included, and has to follow any
  // change to that text.
  EXPECT_EQ(r.err.substr(0, 47), "Error: malformed object in input file BAD.MAC (");
}

}  // namespace
}  // namespace orq::orqblend
