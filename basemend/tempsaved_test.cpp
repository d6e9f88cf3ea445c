// Reading tempsaved texts into the tempsaved key tree and the number map,
// the refusals of tempsaved files that do not belong to the target, and the
// rewriting of a tempsaved file.
#include "basemend/tempsaved.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"
#include "testing/test_env.h"

namespace orq::basemend {
namespace {

using orq::testing::ScratchDir;
using orq::testing::TextbaseBuilder;
using orq::testing::TextSpec;

// Both key halves come from one value, so key 0x102 gets key2 0x306. Tempsaved::find builds its
// lookup key by the same rule; change the two together or lookups miss.
TextSpec text(uint32_t key, uint16_t number, std::string body) {
  TextSpec spec;
  spec.key1 = key;
  spec.key2 = key * 3;
  spec.number = number;
  spec.stamp = orq::testing::Stamp{9, 8, 30, 7, 6, 5};
  spec.body = std::move(body);
  return spec;
}

// A target PROJECTS of generation 7 in a scratch directory, with a work file
// and a supplemental key tree holding keys 0x101 (supplemental number 3)
// and 0x102 (number 4).
struct Tempsaved {
  ScratchDir dir;
  // The environments are layered: env wraps settings, which wraps the platform's default, so
  // settings must be declared first. The place hands env to the code under test, which lets a test
  // add fault rules.
  testing::TestEnv settings{platform::default_env()};
  testing::FaultEnv env{settings};
  TextbaseBuilder target{"PROJECTS"};
  TempsavedPlace place;
  WorkFile work;
  RootTable supplemental_tree{};
  NumberMap map;
  std::optional<RootTable> tree;

  Tempsaved() {
    target.generation(7);
    const std::vector<uint8_t> header = target.build().files.at("ORQ");
    // The first 18 bytes of the built ORQ file become the reference, so tempsaved files made by
    // the same builder pass the header check unless a test alters them.
    std::copy(header.begin(), header.begin() + 18, place.reference.bytes.begin());
    place.env = &env;
    place.base = RunName{dir.file("PROJECTS"), dir.file("PROJECTS")};
    settings.set_env("TEMP", dir.file(""));
    // An empty MaybeError means success, hence EXPECT_FALSE around calls that must work.
    EXPECT_FALSE(work.create(env, place.base));
    for (const TextSpec& s : {text(0x101, 3, ""), text(0x102, 4, "")}) {
      // Number and key are what the lookup needs; the other node fields stay zero. Marking the
      // number as wanted lets a test tell a text that a tempsaved file claimed from one still
      // waiting for a number.
      EXPECT_FALSE(insert_node(work, supplemental_tree, Node{s.number, {s.key1, s.key2}, 0, 0, 0, 0, 0}));
      map.set(s.number, NUMBER_WANTED);
    }
  }
  // Runs before the members are destroyed, so the scratch directory and the environments still
  // exist when the work file is removed.
  ~Tempsaved() { work.remove(); }

  void save(const std::string& extension, const TextSpec& spec) {
    target.write_tempsaved(dir.path(), extension, spec);
  }
  MaybeError read() {
    return read_tempsaved_texts(place, work, supplemental_tree, map, &tree, &claimed_end);
  }
  // Starts at a value that no test expects, so a read that forgot to reset it to 0 would show.
  uint32_t claimed_end = 99;
  // A missing tree is recorded as a failure but does not end the test, so the tree is tested again
  // before it is dereferenced. The result is then empty, as for an unknown key.
  std::optional<Node> find(uint32_t key) {
    std::optional<Node> node;
    EXPECT_TRUE(tree);
    if (tree) {
      EXPECT_FALSE(find_node(work, *tree, TextKey{key, key * 3}, &node));
    }
    return node;
  }
};

// Joins what was printed to both streams, standard output first. The tests therefore check the
// wording of a report but not which stream carried it.
std::string printed(const RunError& e) {
  std::ostringstream out, err;
  print_run_error(e, out, err);
  return out.str() + err.str();
}

TEST(TempsavedTexts, ExtensionField) {
  // The characters are 0x5F, 0x30 and 0x31; the first lands in the lowest byte and the top byte
  // stays zero.
  EXPECT_EQ(extension_field("_01"), 0x0031305Fu);
  EXPECT_EQ(extension_of_field(extension_field("_AB")), "_AB");
  // The first byte is already zero, so the conversion back stops before it adds a character.
  EXPECT_EQ(extension_of_field(0), "");
}

TEST(TempsavedTexts, TextsWithAKeyOfTheSupplementalEnterTreeAndMap) {
  Tempsaved t;
  t.save("_01", text(0x102, 40, "being edited"));
  t.save("_02", text(0x999, 41, "not in the supplemental"));
  ASSERT_FALSE(t.read());
  const std::optional<Node> node = t.find(0x102);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->number, 40);
  EXPECT_EQ(node->stamp, pack_stamp(std::array<uint8_t, 6>{9, 8, 30, 7, 6, 5}));
  EXPECT_EQ(extension_of_field(node->start), "_01");
  EXPECT_EQ(node->length, 0);
  EXPECT_FALSE(t.find(0x999));
  // Being in the supplemental tree is not enough: no tempsaved file holds key 0x101, so it gets no
  // node.
  EXPECT_FALSE(t.find(0x101));
  // The supplemental text 4 is written as text 40; text 3 still wants a number.
  EXPECT_EQ(t.map.get(4), 40);
  EXPECT_EQ(t.map.get(3), NUMBER_WANTED);
  // File _02 was read but its key had no match, so its number 41 left no trace in the map.
  EXPECT_EQ(t.map.get(41), 0);
  // One more than 40, the highest number claimed. The skipped text 41 does not raise it.
  EXPECT_EQ(t.claimed_end, 41u);
}

TEST(TempsavedTexts, NoTreeWithoutAMatchingText) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // name in dir, bytes
  };
  TextbaseBuilder target("PROJECTS");
  target.generation(7);
  std::vector<uint8_t> header_only = target.tempsaved_file(text(0x101, 3, "x"));
  // With nothing behind the 18 header bytes, the read gets no record bytes and the file is passed
  // over without an error.
  header_only.resize(18);
  const Case cases[] = {
      {"no tempsaved file", {}},
      {"key not in the supplemental", {{"PROJECTS._01", target.tempsaved_file(text(0x777, 3, "x"))}}},
      {"header only", {{"PROJECTS._01", header_only}}},
      {"names that do not match",
       {{"PROJECTS._1", target.tempsaved_file(text(0x101, 3, "x"))},
        {"PROJECTS.__01", target.tempsaved_file(text(0x101, 3, "x"))},
        {"OTHER._01", target.tempsaved_file(text(0x101, 3, "x"))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tempsaved t;
    for (const auto& [name, bytes] : c.files) t.dir.write_file(name, bytes);
    // The end of the work file is compared before and after the read, to show that no tree was
    // begun there.
    const uint32_t work_end = t.work.end();
    ASSERT_FALSE(t.read());
    EXPECT_FALSE(t.tree);
    EXPECT_EQ(t.work.end(), work_end);
    EXPECT_EQ(t.map.get(3), NUMBER_WANTED);
    EXPECT_EQ(t.claimed_end, 0u);
  }
}

TEST(TempsavedTexts, FilesThatDoNotBelongAreRefused) {
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
    const char* reason;
  };
  // Each case changes one byte of an otherwise valid file. The target has generation 7, so an 8 at
  // offset 14 makes it another generation; a 2 at offset 4 replaces the version byte 1.
  const Case cases[] = {
      {"another generation", 14, 8, " from another version of this textbase"},
      {"another textbase", 6, 'Q', " belongs to another textbase"},
      {"text file version", 4, 2, " is from an unknown version of ORQ"},
      {"magic", 0, 'X', " is not a valid ORQ file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tempsaved t;
    std::vector<uint8_t> bytes = t.target.tempsaved_file(text(0x777, 3, "x"));
    bytes[c.at] = c.value;
    // Also when its key is not one of the supplemental textbase.
    t.dir.write_file("PROJECTS._A1", bytes);
    const MaybeError e = t.read();
    ASSERT_TRUE(e);
    EXPECT_EQ(printed(*e), "Error: " + t.place.base.shown + "._A1" + c.reason + ".\n");
  }
}

TEST(TempsavedTexts, UnreadableFileAndUnusableNumber) {
  {
    Tempsaved t;
    t.save("_01", text(0x101, 3, "x"));
    // The fixture's save goes straight to the directory, so the first open that matches is the one
    // that reads the file.
    t.env.add_rule(testing::fail_nth(testing::FaultOp::open, 1, EACCES, "._01"));
    const MaybeError e = t.read();
    ASSERT_TRUE(e);
    EXPECT_EQ(printed(*e), t.place.base.shown + "._01: " + platform::Status::of(EACCES).text() +
                               "\nError: Cannot read tempsaved text.\n");
  }
  {
    Tempsaved t;
    t.save("_01", text(0x101, 3, "x"));
    // The header check uses the first read; the second fetches the record behind the header.
    t.env.add_rule(testing::fail_nth(testing::FaultOp::read, 2, EIO, "._01"));
    const MaybeError e = t.read();
    ASSERT_TRUE(e);
    EXPECT_EQ(printed(*e), t.place.base.shown + "._01: " + platform::Status::of(EIO).text() +
                               "\nError: Cannot read tempsaved text.\n");
  }
  // A number that the text index cannot hold stops the run before the update.
  for (uint16_t number : {uint16_t{4095}, uint16_t{0xFFFF}}) {
    Tempsaved t;
    // The key must match a supplemental text, because the number is checked after the lookup. With
    // a key such as 0x777 the file would be skipped whatever its number.
    t.save("_01", text(0x101, number, "x"));
    const MaybeError e = t.read();
    ASSERT_TRUE(e);
    EXPECT_EQ(printed(*e), "Error: Textbase error - regenerate before updating.\n");
  }
}

// A tempsaved text that the update would rewrite is refused while the
// texts are read, with the report its rewrite would give, when the rewrite
// could not open it: before the update, not halfway through it. One that
// is only read may be reached through a link.
TEST(TempsavedTexts, ATextThatCouldNotBeRewrittenIsRefusedWhileReading) {
  struct Case {
    const char* name;
    uint32_t key;
    std::optional<int> refused;  // errno of the report, or none
    bool denied_for_writing;     // the open for writing fails (read-only file)
  };
  const Case cases[] = {
      {"a link to the text of a supplemental key", 0x102, ELOOP, false},
      {"not writable, of a supplemental key", 0x102, EACCES, true},
      {"a link to a text of another key", 0x777, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tempsaved t;
    // The extension "elsewhere" does not match the search pattern, so this file can be reached
    // only through the link.
    t.target.write_tempsaved(t.dir.path(), "elsewhere", text(c.key, 40, "being edited"));
    if (c.denied_for_writing) {
      t.save("_01", text(c.key, 40, "being edited"));
      // The first open reads the text and succeeds. The second is the trial open for writing,
      // which comes after the key has matched.
      t.env.add_rule(testing::fail_nth(testing::FaultOp::open, 2, EACCES, "._01"));
    } else {
      std::filesystem::create_symlink(t.dir.file("PROJECTS.elsewhere"), t.dir.file("PROJECTS._01"));
    }
    const std::vector<uint8_t> before = *t.dir.read_file("PROJECTS.elsewhere");
    const MaybeError e = t.read();
    if (c.refused) {
      ASSERT_TRUE(e);
      EXPECT_EQ(printed(*e), t.place.base.shown + "._01: " + platform::Status::of(*c.refused).text() +
                                 "\nError: Unable to open tempsaved file.\n");
    } else {
      // Reading follows the link, but the unmatched key ends the work on this file before the
      // trial open for writing.
      EXPECT_FALSE(e);
      EXPECT_FALSE(t.tree);
    }
    // The bytes behind the link must be the same whether the text was refused or skipped.
    EXPECT_EQ(t.dir.read_file("PROJECTS.elsewhere"), before);
  }
}

TEST(TempsavedTexts, RewrittenFileHoldsHeaderAndNewVersion) {
  Tempsaved t;
  // The old body is longer than the new one, so a rewrite that did not cut the file first would
  // leave a tail behind and fail the comparison.
  t.save("_01", text(0x102, 40, "being edited, a longer body than the new one"));
  // The read has to come first: it builds the node whose start field tells the rewrite which
  // extension to open.
  ASSERT_FALSE(t.read());
  const std::optional<Node> node = t.find(0x102);
  ASSERT_TRUE(node);
  TextSpec newer = text(0x102, 40, "new");
  const std::vector<uint8_t> record = orq::testing::encode_text_record(newer);
  ASSERT_FALSE(rewrite_tempsaved(t.place, *node, record));
  // Exactly what the host program's own tempsaved file of that text holds.
  EXPECT_EQ(t.dir.read_file("PROJECTS._01"), t.target.tempsaved_file(newer));
}

TEST(TempsavedTexts, RewriteFailures) {
  struct Case {
    const char* name;
    testing::FaultRule rule;
    std::string expected;  // <N> for the file's name
  };
  const Case cases[] = {
      {"cannot open", testing::fail_nth(testing::FaultOp::open, 1, EACCES, "._01"),
       "<N>: " + platform::Status::of(EACCES).text() + "\nError: Unable to open tempsaved file.\n"},
      {"short header", testing::short_write_nth(1, "._01"),
       "Error: Error writing to disk - disk may be full.\n"},
      {"short record", testing::short_write_nth(2, "._01"),
       "Error: Error writing to disk - disk may be full.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tempsaved t;
    t.save("_01", text(0x102, 40, "x"));
    // The rewrite takes nothing but the start field from the node, so no tree has to be read
    // first. That also makes the rewrite's own open the first one the fault rule counts.
    Node node;
    node.start = extension_field("_01");
    // Added after the file was saved. Write 1 is then the header and write 2 the record; a short
    // count in either gives the disk report without a file name.
    t.env.add_rule(c.rule);
    const MaybeError e =
        rewrite_tempsaved(t.place, node, orq::testing::encode_text_record(text(0x102, 40, "new")));
    ASSERT_TRUE(e);
    std::string expected = c.expected;
    // The scratch path is known only once the fixture exists, so the table holds a marker that is
    // replaced here. The two disk reports have none.
    if (size_t at = expected.find("<N>"); at != std::string::npos)
      expected.replace(at, 3, t.place.base.shown + "._01");
    EXPECT_EQ(printed(*e), expected);
  }
}

}  // namespace
}  // namespace orq::basemend
