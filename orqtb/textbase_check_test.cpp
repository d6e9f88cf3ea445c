// The checker: a textbase made by the fixture library checks clean, and a
// table of damaged ones, one fault each, gives exactly the expected line.
#include "orqtb/textbase_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "formats/keyword_file.h"
#include "orqtb/textbase_image_fixture.h"
#include "testing/textbase_fixture.h"

namespace orq::orqtb {
namespace {

using orq::testing::TextbaseBuilder;
using orq::testing::TextbaseFiles;
using orq::testing::TextSpec;

// Only the key, number and body are set here; keywords, previous version and references keep the
// defaults of TextSpec unless the caller fills them in, as sound_textbase does.
TextSpec text(uint32_t key, uint16_t number, std::string body) {
  TextSpec spec;
  spec.key1 = key;
  spec.number = number;
  spec.body = std::move(body);
  return spec;
}

// Text 1 with a previous version and keywords, a free gap, text 2 with
// references and a keyword, free space at the end of the keyword list file.
TextbaseBuilder sound_textbase() {
  // The expected lines below depend on this layout. Text index entries take 16 bytes behind an
  // 18-byte header, so entry 1 lies at 18 + 16 = 34 and entry 2 at 50. The one gap in the text
  // file fills the FTX entry at 18 and the one in the list file the FKY entry at 18, so an entry
  // that a case appends lands at 26. Adding a text, a keyword or a gap here shifts those numbers.
  TextSpec one = text(0x101, 1, "alpha text");
  one.keywords = std::vector<std::string>{"alpha", "!beta"};
  one.previous_body = "old alpha";
  TextSpec two = text(0x102, 2, "beta text");
  two.keywords = std::vector<std::string>{"beta"};
  two.references = {{'R', 1, 0}, {'d', 1, 2}};
  TextbaseBuilder b("TB");
  b.generation(3).add_text(one).free_gap(20).add_text(two).list_free_gap(8);
  return b;
}

// Keeps the order that check_textbase returns and drops nothing, so comparing the whole vector
// also catches an extra line, a missing one and a wrong order.
std::vector<std::string> lines_of(const TextbaseImage& image) {
  std::vector<std::string> lines;
  for (const Violation& v : check_textbase(image)) lines.push_back(violation_line(v));
  return lines;
}

// Short because the expected lines join many computed offsets and lengths to fixed text.
std::string n(uint64_t value) { return std::to_string(value); }

// Overwrites four bytes in place and leaves the size alone, so at + 4 must not pass the end of the
// vector. Unlike it, formats::put_u32, used in add_free_entry, appends.
void put_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  formats::store_u32(bytes.data() + at, value);
}
// The two-byte counterpart, with the same condition: at + 2 must lie within the vector.
void put_u16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  formats::store_u16(bytes.data() + at, value);
}
// A free-space entry is the extent's offset followed by its length, four bytes each. Appending one
// to a file that holds the 18-byte header and one entry puts it at 18 + 8 = 26, the offset the
// extent cases expect.
void add_free_entry(std::vector<uint8_t>& file, uint32_t offset, uint32_t length) {
  formats::put_u32(file, offset);
  formats::put_u32(file, length);
}
// Offset of the first `bytes` in `file` at or after `from`.
size_t find_in(const std::vector<uint8_t>& file, std::vector<uint8_t> bytes, size_t from = 0) {
  // Gives file.size() when the bytes are not there, so a caller that indexes with the result must
  // know that they are. The value of from may not exceed the file size.
  return static_cast<size_t>(
      std::search(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(), bytes.begin(), bytes.end()) -
      file.begin());
}

// Beyond the seven files, this also pins that a lock file and a matching tempsaved text yield no
// line. The tempsaved file comes from a second builder made by the same function, so its name TB
// and generation 3 agree with the text file's header.
TEST(TextbaseCheck, AFixtureTextbaseChecksClean) {
  TextbaseImage image = test_support::image_of(sound_textbase().build());
  image.tempsaved.push_back(ImageFile{"TB._01", sound_textbase().tempsaved_file(text(0x101, 1, "edited"))});
  image.lock_present = true;
  EXPECT_EQ(lines_of(image), std::vector<std::string>{});
}

// Damages a fresh copy of the sound textbase for each case and compares the complete output with a
// single line. A damage must therefore break one rule alone; where one edit would break two, the
// case makes a second edit to silence the other.
TEST(TextbaseCheck, EachDamageGivesItsLine) {
  const TextbaseFiles base = sound_textbase().build();
  const auto& one = base.placement.at(1);
  const auto& two = base.placement.at(2);
  // This must agree with where the builder puts free_gap(20): the case of two overlapping extents
  // prints it as the offset of the 20-byte extent. If the placement in the fixture changes, this
  // sum has to change too.
  const uint32_t gap = one.offset + one.length + 4;  // the free gap after text 1
  // The sizes before any damage double as the offsets at which bytes appended by a case begin.
  const size_t text_size = base.files.at("ORQ").size();
  const size_t key_size = base.files.at("KEY").size();
  const size_t tky_size = base.files.at("TKY").size();
  uint32_t list_one = 0;
  // Index entries of the keyword lists are 6 bytes, a 4-byte offset and a 2-byte length, so entry
  // 1 starts at 18 + 6 = 24. The list itself holds the text number at +0, 0xFFFF at +2 and the
  // keyword numbers from +4. With two keywords and the closing zero, text 1's list takes 2 + 2 + 4
  // + 2 = 10 bytes, which is why a case below finds text 2's list at list_one + 10, with 8 bytes
  // for its one keyword.
  formats::get_u32(base.files.at("TPT"), 18 + 6 * 1, &list_one);

  // The damage function gets the files, whose bytes it may change, and an image, of which the loop
  // below takes over just the leftovers, the marker flag and the tempsaved texts.
  struct Case {
    const char* name;
    std::function<void(TextbaseFiles&, TextbaseImage&)> damage;
    std::string line;
  };
  // Several functions capture the locals above by reference, so the table must not outlive this
  // test body. Offsets within a text index entry, as the cases use them: number at +0, current
  // offset at +2, current length at +6, previous offset at +10. In the headers the version is at
  // 3, the name at 5 and the generation at 14.
  const std::vector<Case> cases = {
      {"generation of the keyword file", [](TextbaseFiles& f, TextbaseImage&) { put_u32(f.files["KEY"], 14, 9); },
       "TB.KEY 0: from another version of this textbase (generation 9, the text file's is 3)"},
      {"version of the keyword list file", [](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TKY"], 3, 0x0200); },
       "TB.TKY 0: from an unknown version of ORQ (version 0x0200, expected 0x0101)"},
      {"name of the text free-space file", [](TextbaseFiles& f, TextbaseImage&) { f.files["FTX"][5] = 'X'; },
       "TB.FTX 0: belongs to another textbase (\"XB\", the text file's is \"TB\")"},
      {"magic of the text index", [](TextbaseFiles& f, TextbaseImage&) { f.files["TIX"][0] = 'o'; },
       "TB.TIX 0: not a valid ORQ file (no \"ORQ\" at its start)"},
      {"number field of an index entry", [](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TIX"], 34, 9); },
       "TB.TIX 34: entry 1 holds the text number 9"},
      {"current length of an index entry",
       [&](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TIX"], 50 + 6, static_cast<uint16_t>(two.length + 1)); },
       "TB.TIX 50: entry 2: current version at " + n(two.offset) + ": the index gives " + n(two.length + 1) +
           " bytes, the record is " + n(two.length)},
      {"previous link at a current record",
       [&](TextbaseFiles& f, TextbaseImage&) { put_u32(f.files["TIX"], 34 + 10, one.offset); },
       "TB.TIX 34: entry 1: previous version at " + n(one.offset) +
           " is not a previous version of text 1 (it begins FE 72 01 00)"},
      {"previous version retired", [&](TextbaseFiles& f, TextbaseImage&) { f.files["ORQ"][one.previous_offset + 1] = 0x82; },
       "TB.TIX 34: entry 1: previous version at " + n(one.previous_offset) +
           " is not a previous version of text 1 (it begins FE 82 01 00)"},
      {"current link outside the text file",
       [&](TextbaseFiles& f, TextbaseImage&) {
         // 70000 lies past the end of this small text file. Moving the link alone would leave text
         // 2's record as a current one that the index does not name, which would add a second
         // line, so its tag is changed as well.
         put_u32(f.files["TIX"], 50 + 2, 70000);
         f.files["ORQ"][two.offset + 1] = 0x82;  // the record it named is gone
       },
       "TB.TIX 50: entry 2: current version at 70000 lies outside TB.ORQ (" + n(text_size) + " bytes)"},
      {"a byte 0xFE in a record header",
       [&](TextbaseFiles& f, TextbaseImage&) { f.files["ORQ"][two.offset + 5] = 0xFE; },
       "TB.ORQ " + n(two.offset) +
           ": current record header is unsound (holds 0xFE, or its fields do not end at its 0xFF); "
           "BASEMEND refuses the textbase"},
      {"a reference group whose fields run over its end",
       [&](TextbaseFiles& f, TextbaseImage&) {
         // The search starts at text 2, the text that has references. Only the tag changes, from R
         // to T, and with T the bytes before the closing 0xFF no longer hold the fields the tag
         // calls for. The expected offset is searched for in the undamaged base, since the pattern
         // is gone from the damaged copy.
         f.files["ORQ"][find_in(f.files["ORQ"], {0xFE, 'R', 1, 0, 0xFF}, two.offset) + 1] = 'T';
       },
       "TB.ORQ " + n(find_in(base.files.at("ORQ"), {0xFE, 'R', 1, 0, 0xFF}, two.offset)) +
           ": unsound field group in the body of the current record at " + n(two.offset) +
           "; BASEMEND refuses the textbase"},
      {"a current record the index does not name",
       [](TextbaseFiles& f, TextbaseImage&) {
         // The index of the sound textbase ends with entry 2, so number 5 has no entry at all. Key
         // and number differ from those of the two existing texts.
         const std::vector<uint8_t> record = orq::testing::encode_text_record(text(0x105, 5, "stray"));
         f.files["ORQ"].insert(f.files["ORQ"].end(), record.begin(), record.end());
         // The encoded record needs a terminator behind it; without this zero byte the record
         // would run to the end of the file and break another rule.
         f.files["ORQ"].push_back(0);
       },
       "TB.ORQ " + n(text_size) + ": current record of text 5 is not the one the text index names "
                                  "(the text index has no entry 5)"},
      {"a free extent beyond the text file",
       [&](TextbaseFiles& f, TextbaseImage&) { add_free_entry(f.files["FTX"], static_cast<uint32_t>(text_size), 10); },
       "TB.FTX 26: extent at " + n(text_size) + " (10 bytes) lies outside TB.ORQ (" + n(text_size) + " bytes)"},
      {"a free extent over a current version",
       [&](TextbaseFiles& f, TextbaseImage&) { add_free_entry(f.files["FTX"], two.offset + 2, 4); },
       "TB.FTX 26: extent at " + n(two.offset + 2) + " (4 bytes) overlaps the current version of text 2 at " +
           n(two.offset)},
      {"a free extent over a previous version",
       [&](TextbaseFiles& f, TextbaseImage&) { add_free_entry(f.files["FTX"], one.previous_offset, 1); },
       "TB.FTX 26: extent at " + n(one.previous_offset) + " (1 bytes) overlaps the previous version of text 1 at " +
           n(one.previous_offset)},
      {"two free extents overlapping", [&](TextbaseFiles& f, TextbaseImage&) { add_free_entry(f.files["FTX"], gap + 5, 5); },
       "TB.FTX 26: extent at " + n(gap + 5) + " (5 bytes) overlaps the extent at " + n(gap) + " (20 bytes) (entry at 18)"},
      {"a free-space file cut inside an entry",
       [](TextbaseFiles& f, TextbaseImage&) { f.files["FTX"].insert(f.files["FTX"].end(), {1, 2, 3}); },
       "TB.FTX 26: ends inside an entry (3 bytes after the last whole one)"},
      {"a free-space file too long to load", [](TextbaseFiles& f, TextbaseImage&) { f.files["FKY"].resize(65536, 0); },
       "TB.FKY 0: longer than 65535 bytes (65536); BASEMEND refuses the textbase"},
      {"a text index cut inside an entry", [](TextbaseFiles& f, TextbaseImage&) { f.files["TIX"].push_back(0); },
       "TB.TIX 66: ends inside an entry (1 bytes after the last whole one)"},
      {"a keyword twice", [](TextbaseFiles& f, TextbaseImage&) { formats::append_keyword_record(f.files["KEY"], "Alpha"); },
       "TB.KEY " + n(key_size) + ": keyword \"Alpha\" is there twice (number 6 at 24); BASEMEND refuses the textbase"},
      {"a keyword cut by the end of the file",
       [](TextbaseFiles& f, TextbaseImage&) { f.files["KEY"].insert(f.files["KEY"].end(), {'G', 'a', 'm'}); },
       "TB.KEY " + n(key_size) + ": keyword \"Gam\" is cut off by the end of the file"},
      {"a keyword with bytes in its padding", [](TextbaseFiles& f, TextbaseImage&) { f.files["KEY"][24 + 6] = 'x'; },
       "TB.KEY 24: keyword \"Alpha\" is followed by non-zero bytes in its record"},
      {"keywords behind the zero unit that ends the records",
       [](TextbaseFiles& f, TextbaseImage&) {
         // Four zero bytes make one whole unit, so the appended Zeta begins at key_size + 4, the
         // second offset in the expected line. The line itself is reported at key_size, where the
         // records end.
         f.files["KEY"].insert(f.files["KEY"].end(), 4, 0);
         formats::append_keyword_record(f.files["KEY"], "Zeta");
       },
       "TB.KEY " + n(key_size) + ": the keyword records end here (a zero unit), but non-zero bytes follow at " +
           n(key_size + 4)},
      {"two zero units at the end of the keyword file",
       [](TextbaseFiles& f, TextbaseImage&) { f.files["KEY"].insert(f.files["KEY"].end(), 8, 0); },
       "TB.KEY " + n(key_size + 4) +
           ": more than one zero unit after the keyword records; BASEMEND reads each as the empty keyword and "
           "refuses the second"},
      {"one zero byte at the end of the keyword file",
       [](TextbaseFiles& f, TextbaseImage&) { f.files["KEY"].push_back(0); },
       "TB.KEY " + n(key_size) +
           ": one zero byte after the keyword records, too short for the empty keyword; BASEMEND refuses "
           "the textbase"},
      {"a keyword list naming no keyword", [&](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TKY"], list_one + 4, 99); },
       "TB.TKY " + n(list_one + 4) + ": keyword list of text 1 names keyword number 99, which the keyword file "
                                     "does not hold"},
      {"a keyword list of another text", [&](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TKY"], list_one, 7); },
       "TB.TKY " + n(list_one) + ": keyword list of text 1 begins with the text number 7"},
      {"a keyword list without its mark", [&](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TKY"], list_one + 2, 0); },
       "TB.TKY " + n(list_one + 2) + ": keyword list of text 1 holds 0x0000 where 0xFFFF belongs"},
      {"a keyword list beyond its file",
       [&](TextbaseFiles& f, TextbaseImage&) { put_u32(f.files["TPT"], 18 + 12, static_cast<uint32_t>(tky_size)); },
       "TB.TPT 30: entry 2: keyword list at " + n(tky_size) + " (8 bytes) lies outside TB.TKY (" + n(tky_size) +
           " bytes)"},
      {"a keyword list entry with no length", [&](TextbaseFiles& f, TextbaseImage&) { put_u16(f.files["TPT"], 18 + 12 + 4, 0); },
       "TB.TPT 30: entry 2: offset " + n(list_one + 10) + " with length 0"},
      {"a free extent over a keyword list",
       [&](TextbaseFiles& f, TextbaseImage&) { add_free_entry(f.files["FKY"], list_one, 4); },
       "TB.FKY 26: extent at " + n(list_one) + " (4 bytes) overlaps the keyword list of text 1 at " + n(list_one)},
      {"leftover work", [](TextbaseFiles&, TextbaseImage& i) { i.leftovers = {"TB.$1A"}; },
       "TB.$1A 0: leftover work of an operation that did not finish; BASEMEND refuses the textbase"},
      {"an undo journal", [](TextbaseFiles&, TextbaseImage& i) { i.leftovers = {"TB.$01"}; },
       "TB.$01 0: undo journal of an update that is running or did not finish; after an interrupted update, "
       "orqtb recover puts the files back as they were before it"},
      {"the in-progress marker",
       [](TextbaseFiles&, TextbaseImage& i) {
         // The marker has a leftover's name as well as its own flag, and both are set to match.
         // The case expects one line for the two of them, the marker's own, and no general line
         // about leftover work.
         i.leftovers = {"TB.$00"};
         i.marker_present = true;
       },
       "TB.$00 0: in-progress marker: an update is running or did not finish, so the files may not fit together; "
       "BASEMEND refuses the textbase until it is regenerated"},
      {"a tempsaved text of another generation",
       [](TextbaseFiles&, TextbaseImage& i) {
         // Same contents and name as the sound textbase, but generation 4 in the header, so that
         // the generation is the one thing that disagrees.
         TextbaseBuilder other = sound_textbase();
         other.generation(4);
         i.tempsaved.push_back(ImageFile{"TB._01", other.tempsaved_file(text(0x101, 1, "edited"))});
       },
       "TB._01 0: from another version of this textbase (generation 4, the text file's is 3)"},
      {"a tempsaved text whose number holds 0xFE",
       [](TextbaseFiles&, TextbaseImage& i) {
         // 0x01FE has the low byte 0xFE, which is also the byte that begins a record. The number
         // follows the record's first two bytes, so it is reported at 18 + 2 = 20.
         i.tempsaved.push_back(ImageFile{"TB._02", sound_textbase().tempsaved_file(text(0x101, 0x01FE, "edited"))});
       },
       "TB._02 20: text number 0x01FE holds a byte 0xFE or 0xFF; BASEMEND refuses to write its text under it"},
  };
  // The cases do not depend on one another or on their order, because base stays untouched.
  for (const Case& c : cases) {
    // Adds the case name to a failure message; without it all cases would fail at the same source
    // line.
    SCOPED_TRACE(c.name);
    TextbaseFiles files = base;
    // Made from the undamaged files, this image just collects what the case sets beside them;
    // changes to its file bytes would be lost.
    TextbaseImage extra = test_support::image_of(base);
    c.damage(files, extra);
    // The image is built after the damage so that it sees the changed bytes. What lies beside the
    // files does not come from TextbaseFiles and is carried over from extra by hand; a new case
    // that sets another image member needs a line here too.
    TextbaseImage image = test_support::image_of(files);
    image.leftovers = extra.leftovers;
    image.marker_present = extra.marker_present;
    image.tempsaved = extra.tempsaved;
    EXPECT_EQ(lines_of(image), std::vector<std::string>{c.line});
  }
}

// The index entries are damaged in descending order, 50 before 34, so the expected order cannot
// come from the order of the edits. KEY comes before TIX, and the leftover comes after both.
TEST(TextbaseCheck, LinesComeByFileThenOffset) {
  TextbaseFiles files = sound_textbase().build();
  put_u32(files.files["KEY"], 14, 9);
  put_u16(files.files["TIX"], 50, 8);
  put_u16(files.files["TIX"], 34, 9);
  TextbaseImage image = test_support::image_of(files);
  image.leftovers = {"TB.$01"};
  const std::vector<std::string> lines = lines_of(image);
  // An ASSERT, because the lines below index into the vector and must not run when it is shorter.
  ASSERT_EQ(lines.size(), 4u);
  // With 0 as its second argument, rfind can match only at the start of the line, which makes this
  // a prefix test.
  EXPECT_EQ(lines[0].rfind("TB.KEY 0:", 0), 0u);
  EXPECT_EQ(lines[1].rfind("TB.TIX 34:", 0), 0u);
  EXPECT_EQ(lines[2].rfind("TB.TIX 50:", 0), 0u);
  EXPECT_EQ(lines[3].rfind("TB.$01 0:", 0), 0u);
}

}  // namespace
}  // namespace orq::orqtb
