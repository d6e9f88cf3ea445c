// Every name the built orqblend opens or creates (the supplemental file, the
// ORQ file, ORQBLEND.$$$ and each backup name) held by a FIFO, a dangling
// symbolic link, a link to a file, several case variants none of which is
// spelled as given, one case variant, or the name as given beside a case
// variant. Each run ends at once (no hang), refused through the failure
// path of that file with the status the program gives it, or handled
// safely; nothing is ever written through a link and a refused run changes
// nothing but what its failure path leaves.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"
#include "testing/child_process.h"
#include "testing/scratch_dir.h"

namespace orq::orqblend {
namespace {

using test::obj;

// What a directory entry is: a regular file's bytes, a link's target, or
// another kind.
using Entry = std::string;
using Entries = std::map<std::string, Entry>;

Entry file_entry(const std::vector<uint8_t>& bytes) { return "file:" + std::string(bytes.begin(), bytes.end()); }
Entry link_entry(const std::string& target) { return "link:" + target; }

Entries entries_of(const testing::ScratchDir& dir) {
  Entries found;
  for (const std::string& name : dir.list()) {
    const std::filesystem::path path = dir.file(name);
    const std::filesystem::file_status st = std::filesystem::symlink_status(path);
    if (std::filesystem::is_symlink(st)) {
      found[name] = link_entry(std::filesystem::read_symlink(path).string());
    } else if (std::filesystem::is_regular_file(st)) {
      found[name] = file_entry(dir.read_file(name).value_or(std::vector<uint8_t>{}));
    } else {
      found[name] = std::filesystem::is_fifo(st) ? "fifo" : "other";
    }
  }
  return found;
}

enum class Layout {
  fifo,
  dangling_link,  // to NOWHERE
  link_to_file,   // to TARGET, which holds what the name would hold
  case_variants,  // the name in lower case and capitalised, neither as spelled
  one_variant,    // the name in lower case only
  beside_variant,  // the name as spelled, and in lower case holding another file
};

std::string lower(std::string name) {
  for (char& ch : name) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return name;
}
std::string capitalised(const std::string& name) {
  std::string out = lower(name);
  out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The text with which a name that matches its two variants is refused.
std::string ambiguity(const std::string& name) {
  return "Name matches several files: " + capitalised(name) + ", " + lower(name) + "\n";
}

const std::vector<uint8_t> ORQ = test::file_of({obj("A", "orq a")});
const std::vector<uint8_t> SUPPLEMENTAL = test::file_of({obj("A", "new a"), obj("C", "new c")});
const std::vector<uint8_t> FOREIGN = test::file_of({obj("F", "not ours")});
// NEW.MCR -s, and NEW.MCR -c -o A, and the same when NEW.MCR is absent.
const std::vector<uint8_t> MERGED = SUPPLEMENTAL;
const std::vector<uint8_t> COPIED = test::file_of({obj("A", "orq a"), obj("C", "new c")});
const std::vector<uint8_t> COPIED_NEW = ORQ;

// What a name would hold in the ordinary layout.
std::vector<uint8_t> content_for(const std::string& name) {
  if (name == "ORQ.MCR") return ORQ;
  if (name == "NEW.MCR") return SUPPLEMENTAL;
  return FOREIGN;
}

void make_layout(const testing::ScratchDir& dir, const std::string& name, Layout layout) {
  const std::string path = dir.file(name);
  switch (layout) {
    case Layout::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); return;
    case Layout::dangling_link: ASSERT_EQ(::symlink("NOWHERE", path.c_str()), 0); return;
    case Layout::link_to_file:
      dir.write_file("TARGET", content_for(name));
      ASSERT_EQ(::symlink("TARGET", path.c_str()), 0);
      return;
    case Layout::case_variants:
      dir.write_file(capitalised(name), content_for(name));
      dir.write_file(lower(name), content_for(name));
      return;
    case Layout::one_variant: dir.write_file(lower(name), content_for(name)); return;
    case Layout::beside_variant:
      dir.write_file(name, content_for(name));
      dir.write_file(lower(name), FOREIGN);
      return;
  }
}

struct Row {
  const char* title;
  std::vector<std::string> args;
  std::string name;  // the name laid out
  Layout layout;
  int status;
  std::string err;
  // What the run leaves changed: entries set, or removed when empty.
  std::map<std::string, std::optional<Entry>> changes;
};

TEST(SpecialNames, EveryNameOpenedOrCreatedIsRefusedOrHandledSafely) {
  const std::string c = test::CANCEL;
  const std::vector<std::string> merge = {"NEW.MCR", "-s"};
  const std::vector<std::string> copy = {"NEW.MCR", "-c", "-o", "A"};
  const std::vector<std::string> list = {"NEW.MCR", "-l"};
  const std::string not_regular = "Not a regular file\n";
  const std::string supplemental_missing = "Error: NEW.MCR not found.\n";
  const std::string orq_missing = "Error: ORQ.MCR not found in current drive/directory.\n";
  const std::string no_intermediate = "Error: Could not create intermediate file.\n";
  const std::string merged_in_place = "Merge operation successfully completed.";
  const Row rows[] = {
      // The supplemental file, read.
      {"supplemental FIFO", merge, "NEW.MCR", Layout::fifo, 1, supplemental_missing + not_regular + c + "\n", {}},
      {"supplemental dangling link", merge, "NEW.MCR", Layout::dangling_link, 1, supplemental_missing + c + "\n", {}},
      {"supplemental link to a file, read through it", merge, "NEW.MCR", Layout::link_to_file, 0, "",
       {{"ORQ.MCR", file_entry(MERGED)}, {"ORQMCR.BAK", file_entry(ORQ)}}},
      {"supplemental case variants", merge, "NEW.MCR", Layout::case_variants, 1,
       supplemental_missing + ambiguity("NEW.MCR") + c + "\n", {}},
      {"supplemental FIFO, listed", list, "NEW.MCR", Layout::fifo, 1, supplemental_missing + not_regular + c + "\n", {}},
      // The ORQ file, read and replaced.
      {"ORQ FIFO", merge, "ORQ.MCR", Layout::fifo, 1, orq_missing + not_regular + c + "\n", {}},
      {"ORQ dangling link", merge, "ORQ.MCR", Layout::dangling_link, 1, orq_missing + c + "\n", {}},
      {"ORQ link to a file: the link becomes the backup, its target is untouched", merge, "ORQ.MCR",
       Layout::link_to_file, 0, "", {{"ORQ.MCR", file_entry(MERGED)}, {"ORQMCR.BAK", link_entry("TARGET")}}},
      {"ORQ case variants", merge, "ORQ.MCR", Layout::case_variants, 1, orq_missing + ambiguity("ORQ.MCR") + c + "\n", {}},
      {"ORQ case variants under copy", copy, "ORQ.MCR", Layout::case_variants, 1,
       orq_missing + ambiguity("ORQ.MCR") + c + "\n", {}},
      {"ORQ one case variant: the merged file keeps its name", merge, "ORQ.MCR", Layout::one_variant, 0, "",
       {{"orq.mcr", file_entry(MERGED)}, {"ORQMCR.BAK", file_entry(ORQ)}}},
      // Once the ORQ file is moved away, its name would lead to the other
      // spelling, which the merged file cannot replace and later runs would
      // take for the ORQ file.
      {"ORQ beside a case variant: refused before anything is written", merge, "ORQ.MCR", Layout::beside_variant, 1,
       "Error: Could not create ORQ.MCR\nName matches several files: ORQ.MCR, orq.mcr\n" + c, {}},
      {"ORQ FIFO, listed", list, "ORQ.MCR", Layout::fifo, 1, orq_missing + not_regular + c + "\n", {}},
      {"ORQ case variants, listed", list, "ORQ.MCR", Layout::case_variants, 1,
       orq_missing + ambiguity("ORQ.MCR") + c + "\n", {}},
      {"ORQ dangling link, listed: as if absent", list, "ORQ.MCR", Layout::dangling_link, 0, "", {}},
      // The intermediate file, created.
      {"intermediate FIFO", merge, "ORQBLEND.$$$", Layout::fifo, 1, no_intermediate + not_regular + c + "\n", {}},
      {"intermediate dangling link", merge, "ORQBLEND.$$$", Layout::dangling_link, 1, no_intermediate + c + "\n", {}},
      {"intermediate link to a file", merge, "ORQBLEND.$$$", Layout::link_to_file, 1, no_intermediate + c + "\n", {}},
      {"intermediate case variants", merge, "ORQBLEND.$$$", Layout::case_variants, 1,
       no_intermediate + ambiguity("ORQBLEND.$$$") + c + "\n", {}},
      {"intermediate one case variant, reused", merge, "ORQBLEND.$$$", Layout::one_variant, 0, "",
       {{"orqblend.$$$", std::nullopt}, {"ORQ.MCR", file_entry(MERGED)}, {"ORQMCR.BAK", file_entry(ORQ)}}},
      // The ORQ file's backup name, probed and created.
      {"ORQ backup FIFO", merge, "ORQMCR.BAK", Layout::fifo, 1, "ORQMCR.BAK: " + not_regular + c, {}},
      {"ORQ backup dangling link: the rename refuses to replace it", merge, "ORQMCR.BAK", Layout::dangling_link, 1,
       "Error: Could not create ORQMCR.BAK\n" + c + "\n", {{"ORQBLEND.$$$", file_entry(MERGED)}}},
      {"ORQ backup link to a file", merge, "ORQMCR.BAK", Layout::link_to_file, 1,
       "Error: Could not create ORQMCR.BAK\nA file of that name already exists.\n" + c, {}},
      {"ORQ backup case variants", merge, "ORQMCR.BAK", Layout::case_variants, 1,
       "ORQMCR.BAK: " + ambiguity("ORQMCR.BAK") + c, {}},
      {"ORQ backup one case variant", merge, "ORQMCR.BAK", Layout::one_variant, 1,
       "Error: Could not create ORQMCR.BAK\nA file of that name already exists.\n" + c, {}},
      // The supplemental file as the file that copy rewrites.
      {"copy into a FIFO", copy, "NEW.MCR", Layout::fifo, 1, "Error: Could not create NEW.MCR\n" + not_regular + c, {}},
      {"copy onto a dangling link: the rename refuses to replace it", copy, "NEW.MCR", Layout::dangling_link, 1,
       "Error: Could not create NEW.MCR\n" + c, {{"ORQBLEND.$$$", file_entry(COPIED_NEW)}}},
      {"copy into a link to a file: the link becomes the backup", copy, "NEW.MCR", Layout::link_to_file, 0, "",
       {{"NEW.MCR", file_entry(COPIED)}, {"NEW.BAK", link_entry("TARGET")}}},
      {"copy into case variants", copy, "NEW.MCR", Layout::case_variants, 1,
       "Error: Could not create NEW.MCR\n" + ambiguity("NEW.MCR") + c, {}},
      {"copy into a name beside a case variant", copy, "NEW.MCR", Layout::beside_variant, 1,
       "Error: Could not create NEW.MCR\nName matches several files: NEW.MCR, new.mcr\n" + c, {}},
      // The supplemental file's backup name under copy.
      {"supplemental backup FIFO", copy, "NEW.BAK", Layout::fifo, 1, "NEW.BAK: " + not_regular + c, {}},
      {"supplemental backup dangling link", copy, "NEW.BAK", Layout::dangling_link, 1,
       "Error: Could not create NEW.BAK\n" + c + "\n", {{"ORQBLEND.$$$", file_entry(COPIED)}}},
      {"supplemental backup link to a file", copy, "NEW.BAK", Layout::link_to_file, 1,
       "Error: Could not create NEW.BAK\nA file of that name already exists.\n" + c, {}},
      {"supplemental backup case variants", copy, "NEW.BAK", Layout::case_variants, 1,
       "NEW.BAK: " + ambiguity("NEW.BAK") + c, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    testing::ScratchDir dir;
    for (const std::string input : {"ORQ.MCR", "NEW.MCR"}) {
      if (input != row.name) dir.write_file(input, content_for(input));
    }
    make_layout(dir, row.name, row.layout);
    const Entries before = entries_of(dir);
    testing::RunOptions opts;
    opts.working_dir = dir.path();
    opts.timeout = std::chrono::milliseconds(10000);
    const testing::ChildResult r = testing::run_program("orqblend", row.args, opts);
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, row.status);
    EXPECT_EQ(r.err, row.err);
    const bool merged = r.out.find(merged_in_place) != std::string::npos;
    EXPECT_EQ(merged, row.status == 0 && row.args[1] != "-l") << r.out;
    if (row.status != 0) {
      EXPECT_EQ(r.out, test::banner_text());
    }
    Entries expected = before;
    for (const auto& [name, entry] : row.changes) {
      if (entry) {
        expected[name] = *entry;
      } else {
        expected.erase(name);
      }
    }
    EXPECT_EQ(entries_of(dir), expected);
  }
}

// Names are found as typed: an entry spelled exactly as the argument wins
// over its case variants, and only the messages show the name upper-cased.
TEST(SpecialNames, AnExactSpellingWinsOverCaseVariants) {
  testing::ScratchDir dir;
  dir.write_file("ORQ.MCR", ORQ);
  dir.write_file("new.mcr", SUPPLEMENTAL);
  dir.write_file("NEW.MCR", FOREIGN);
  testing::RunOptions opts;
  opts.working_dir = dir.path();
  const testing::ChildResult r = testing::run_program("orqblend", {"new.mcr", "-s"}, opts);
  ASSERT_TRUE(r.started) << r.err;
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("which were in\nNEW.MCR.\n"), std::string::npos) << r.out;
  EXPECT_EQ(dir.read_file("ORQ.MCR"), MERGED);
}

}  // namespace
}  // namespace orq::orqblend
