// The lister's whole run in-process: every failure with its bells, text,
// exit status and what is left of the list file; listed output with its
// exact bytes; the terminal's share of the output; exclusive creation;
// FIFOs, devices, symbolic links and ambiguous case variants at every name.
#include "termlist/termlist_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fault_env.h"
#include "testing/test_env.h"
#include "testing/keyword_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::termlist {
namespace {

using testing::FaultOp;
using testing::FaultRule;
using testing::KeywordFileBuilder;

// Drives termlist_main() through a ListerRun, which gives each run its own current directory and a
// file standing in for the terminal. Tests lay out files there, add fault rules or a failing
// allocator, run the lister and compare the printed text, the list file and sometimes the terminal
// bytes. The expected texts are spelled out here instead of being taken from messages.h, so a
// changed message shows up as a failure. Large groups of cases sit in tables, and each row starts
// from a fresh directory.
const std::string USAGE =
    "\n"
    "Usage:\n"
    "    TERMLIST <textbase> <textfile>\n"
    "Description:\n"
    "    TERMLIST is a utility that will gather all the keywords attached\n"
    "    to the specified ORQ textbase and write them to a text file in \n"
    "    alphabetical order.  The text file must not previously exist.\n"
    "Example:\n"
    "          TERMLIST C:\\ORQ\\TEXTBASE\\PROJECTS PROJECTS.LST\n"
    "    A text file named PROJECTS.LST is created, in the current working\n"
    "    directory, containing all the keywords attached to the textbase\n"
    "    PROJECTS in C:\\ORQ\\TEXTBASE.\n"
    "Note:\n"
    "    Each file is assumed to be in the current directory unless a path\n"
    "    is given.\n"
    "    \n";
// PROJ is the argument "proj" in upper case, so this text fits only runs on that textbase.
const std::string SEARCHING = "\n\tSearching for keywords in textbase PROJ . . .\n\n";
// The tab fills columns 0 to 7 and the words columns 8 to 28. The digits go into columns 30 to 32
// of the blanks, which is why the terminal test expects a move of 30 to the right for "100".
const std::string SORTING = "\tSorting keywords. . .    % completed.\n\n";
// Here the words end at column 34, so "100" starts at column 36 and the two digits of "80" at
// column 37, aligned on the right.
const std::string SAVING = "\tSaving sorted keywords. . .    % complete.\n";

// Runs the lister in a scratch directory as its current directory, with the
// terminal captured in a file elsewhere.
class ListerRun {
 public:
  // env_ wraps settings_, so settings_ has to be declared, and so built, before it. The terminal
  // path and TERM are set on the inner one and seen through the outer one.
  ListerRun() : settings_(platform::default_env()), env_(settings_) {
    settings_.set_terminal_path(tty_dir_.file("tty"));
    // The terminal's bytes below are xterm's, whatever terminal runs the tests.
    settings_.set_env("TERM", "xterm");
    // An empty saved path makes the chdir in the destructor fail, so a lost starting directory is
    // reported there.
    if (getcwd(old_cwd_, sizeof old_cwd_) == nullptr) old_cwd_[0] = 0;
    EXPECT_EQ(chdir(dir_.path().c_str()), 0);
  }
  // The body runs before the members are destroyed, so the process has left dir_ by the time that
  // object goes away.
  ~ListerRun() { EXPECT_EQ(chdir(old_cwd_), 0); }

  const testing::ScratchDir& dir() const { return dir_; }
  testing::FaultEnv& env() { return env_; }
  testing::TestEnv& settings() { return settings_; }

  // Replaces the output kept from an earlier run on the same object, so output() and full_output()
  // speak of the latest run only. The files in dir() stay, which lets a test run the lister twice
  // over the same directory.
  int run(const std::vector<std::string>& args, BlockAllocator& allocator = default_allocator()) {
    std::ostringstream out;
    const int status = termlist_main(env_, args, out, allocator);
    full_output_ = out.str();
    return status;
  }
  // The output after the banner (which every run prints first).
  std::string output() const {
    // The banner is a prefix of the output, so cutting off its length leaves the rest exactly as
    // printed.
    const std::string banner = banner_of(full_output_);
    return full_output_.substr(banner.size());
  }
  const std::string& full_output() const { return full_output_; }
  // A missing terminal file yields a marker text, which cannot be mistaken for a terminal that
  // received nothing.
  std::string tty() const { return tty_dir_.read_text("tty").value_or("<no terminal file>"); }
  std::optional<std::string> list(const std::string& name = "out.lst") const {
    return dir_.read_text(name);
  }

  // The banner: five empty lines, the version line, the maker's line and an
  // empty line.
  static std::string banner_of(const std::string& out) {
    // Steps past eight line ends. With fewer in the text the whole of it counts as banner, and
    // output() is then empty.
    size_t at = 0;
    for (int line = 0; line < 8 && at != std::string::npos; ++line) {
      at = out.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    return out.substr(0, at == std::string::npos ? out.size() : at);
  }

 private:
  testing::ScratchDir dir_;
  // Kept apart from dir_ so that the terminal file does not turn up in snapshots of the run's
  // directory.
  testing::ScratchDir tty_dir_;
  testing::TestEnv settings_;
  testing::FaultEnv env_;
  char old_cwd_[4096];
  std::string full_output_;
};

// A run without arguments is the shortest one: it prints the banner and the usage text and opens
// neither the keyword file nor the list file.
TEST(Termlist, BannerComesFirstOnEveryRun) {
  ListerRun r;
  EXPECT_EQ(r.run({}), 1);
  const std::string banner = ListerRun::banner_of(r.full_output());
  ASSERT_EQ(banner.substr(0, 5), "\n\n\n\n\n");
  // The five newlines take positions 0 to 4, so the version line starts at 5 and its length is the
  // distance from there to the next newline.
  const size_t version_end = banner.find('\n', 5);
  const std::string version = banner.substr(5, version_end - 5);
  EXPECT_NE(version.find("TERMLIST"), std::string::npos);
  EXPECT_TRUE(version.ends_with("version 2.0a")) << version;
  EXPECT_GT(version.find("version 2.0a"), version.find("TERMLIST"));
  EXPECT_TRUE(banner.ends_with("\n\n"));
  EXPECT_EQ(r.output(), USAGE);
  // The clear is seven bytes long: three for the cursor home sequence and four for the erase
  // sequence.
  EXPECT_EQ(r.tty().substr(0, 7), "\033[H\033[2J");
}

// Makes one of the two allocations of a load return null and passes the other on to the real
// allocator. This gives each of the two "Not enough memory" reports a case of its own.
class FailingAllocator : public BlockAllocator {
 public:
  explicit FailingAllocator(int which) : which_(which) {}
  std::unique_ptr<uint8_t[]> bytes(size_t n) override {
    return which_ == 1 ? nullptr : BlockAllocator::bytes(n);
  }
  std::unique_ptr<uint16_t[]> numbers(size_t n) override {
    return which_ == 2 ? nullptr : BlockAllocator::numbers(n);
  }

 private:
  int which_;  // 0: none fails, 1: the buffer, 2: the index
};

// One row of the failure table. The exit status is not a field because every row must end with 1.
// Rows are filled by position, so a new field has to be added to each of them in the same place.
struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // created before the run
  std::vector<FaultRule> faults;
  int allocation_failure;
  std::string output;                    // after the banner
  std::optional<std::string> list_file;  // "out.lst" afterwards; nullopt: absent
};

// The rule matches on the name as typed and applies to the nth such operation. The first open of
// "out.lst" is the read-only check for a taken name and the second is the creation, so a failed
// creation is asked for with nth = 2. The first close is that of the finished list, because a
// check that finds nothing has no file to close.
FaultRule on_list(FaultOp op, int nth, bool short_write = false) {
  FaultRule rule;
  rule.op = op;
  rule.nth = nth;
  rule.short_write = short_write;
  rule.path_contains = "out.lst";
  return rule;
}

// The keyword file is opened as "proj.KEY" but lies on disk as PROJ.KEY in these tests, and the
// rule names the spelling on disk.
FaultRule on_keywords(FaultOp op, int nth) {
  FaultRule rule;
  rule.op = op;
  rule.nth = nth;
  rule.path_contains = "PROJ.KEY";
  return rule;
}

TEST(Termlist, FailureTable) {
  // The keywords are added out of order, so the saved text "a", "b" also shows that the sort ran
  // before the write.
  const std::string good = KeywordFileBuilder().add("b").add("a").str();
  std::string v0201 = good;
  // Bytes 3 and 4 are changed in separate copies, which shows that each of them is checked by
  // itself.
  v0201[4] = 2;
  std::string v0102 = good;
  v0102[3] = 2;
  std::string lower_magic = good;
  lower_magic[1] = 'r';
  // A file with one short keyword has 28 bytes. Cut to 27 it is refused while loading, so its
  // report comes without the SEARCHING line.
  const std::string b27 = good.substr(0, 27);
  // These records load, but none begins with a character that gets listed. The failure comes from
  // collecting, after the SEARCHING line, with the same message as for the 27-byte file.
  const std::string skipped = KeywordFileBuilder().add("!a").add(" b").add("#c").str();
  // Exactly at the limit of 75, while the row with 76 characters gets the usage text. In the same
  // way "out.lst" and 72 more characters make the 79 allowed for the list file.
  const std::string long_base(75, 'p');
  const std::string not_found_tail =
      " not found.\n\tPlease re-check the path and textbase name and try again.\n";
  // Six bytes in all. After the short write the first three, "a\r\n", are expected to remain, and
  // after a failed close all six.
  const std::string saved = "a\r\nb\r\n";

  const FailureCase cases[] = {
      {"no arguments", {}, {}, {}, 0, USAGE, std::nullopt},
      {"one argument", {"proj"}, {{"PROJ.KEY", good}}, {}, 0, USAGE, std::nullopt},
      {"three arguments",
       {"proj", "out.lst", "x"},
       {{"PROJ.KEY", good}},
       {},
       0,
       USAGE,
       std::nullopt},
      {"textbase over 75 characters",
       {std::string(76, 'p'), "out.lst"},
       {},
       {},
       0,
       USAGE,
       std::nullopt},
      {"list file name over 79 characters",
       {"proj", std::string(80, 'o')},
       {},
       {},
       0,
       USAGE,
       std::nullopt},
      {"75 and 79 characters are taken",
       {long_base, "out.lst" + std::string(72, 'x')},
       {},
       {},
       0,
       "Error:\t\a\aORQ Keyword file " + std::string(75, 'P') + ".KEY" + not_found_tail + USAGE,
       std::nullopt},
      {"keyword file not found",
       {"proj", "out.lst"},
       {},
       {},
       0,
       "Error:\t\a\aORQ Keyword file PROJ.KEY" + not_found_tail + USAGE,
       std::nullopt},
      {"an extension .KEY is doubled",
       {"proj.key", "out.lst"},
       {{"PROJ.KEY", good}},
       {},
       0,
       "Error:\t\a\aORQ Keyword file PROJ.KEY.KEY" + not_found_tail + USAGE,
       std::nullopt},
      {"list file exists, checked before the keyword file",
       {"proj", "out.lst"},
       {{"out.lst", "keep"}},
       {},
       0,
       "Error:\t\aText file OUT.LST exists.\n"
       "\tIt must be deleted or another name must be used instead.\n" +
           USAGE,
       "keep"},
      {"list file exists in another case",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}, {"OUT.LST", "other"}},
       {},
       0,
       "Error:\t\aText file OUT.LST exists.\n"
       "\tIt must be deleted or another name must be used instead.\n" +
           USAGE,
       std::nullopt},
      {"not an ORQ file",
       {"proj", "out.lst"},
       {{"PROJ.KEY", lower_magic}},
       {},
       0,
       "Error:\t\a\aFile PROJ.KEY not an ORQ file\n",
       std::nullopt},
      {"wrong version, byte 4",
       {"proj", "out.lst"},
       {{"PROJ.KEY", v0201}},
       {},
       0,
       "Error:\t\a\aORQ keyword file wrong version\n",
       std::nullopt},
      {"wrong version, byte 3",
       {"proj", "out.lst"},
       {{"PROJ.KEY", v0102}},
       {},
       0,
       "Error:\t\a\aORQ keyword file wrong version\n",
       std::nullopt},
      {"27-byte keyword file",
       {"proj", "out.lst"},
       {{"PROJ.KEY", b27}},
       {},
       0,
       "Error:\t\a\aORQ Keyword file contains no keywords\n",
       std::nullopt},
      {"every record skipped",
       {"proj", "out.lst"},
       {{"PROJ.KEY", skipped}},
       {},
       0,
       SEARCHING + "Error:\t\a\aORQ Keyword file contains no keywords\n",
       std::nullopt},
      {"keyword file read fails",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {on_keywords(FaultOp::read, 1)},
       0,
       "Error:\t\a\aCouldn't read ORQ Keyword file PROJ.KEY\n",
       std::nullopt},
      {"no memory for buffer",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {},
       1,
       "Error:\tNot enough memory for buffer\n",
       std::nullopt},
      {"no memory for array",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {},
       2,
       "Error:\tNot enough memory for array\n",
       std::nullopt},
      {"list file cannot be created",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {on_list(FaultOp::open, 2)},
       0,
       SEARCHING + SORTING + "Error:\tCouldn't open .LST file\n",
       std::nullopt},
      {"list file write fails",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {on_list(FaultOp::write, 1)},
       0,
       SEARCHING + SORTING + SAVING + "Error:\tCouldn't write .LST file\n",
       ""},
      {"list file write is short",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {on_list(FaultOp::write, 1, true)},
       0,
       SEARCHING + SORTING + SAVING + "Error:\tCouldn't write .LST file\n",
       saved.substr(0, 3)},
      {"list file close fails",
       {"proj", "out.lst"},
       {{"PROJ.KEY", good}},
       {on_list(FaultOp::close, 1)},
       0,
       SEARCHING + SORTING + SAVING + "Error:\tCouldn't close .LST file\n",
       saved},
  };
  // Each row gets its own directory, rules and allocator, so no row can see files or operation
  // counts of another.
  for (const FailureCase& c : cases) {
    ListerRun r;
    for (const auto& [name, bytes] : c.files) r.dir().write_file(name, bytes);
    for (const FaultRule& rule : c.faults) r.env().add_rule(rule);
    FailingAllocator allocator(c.allocation_failure);
    EXPECT_EQ(r.run(c.args, allocator), 1) << c.name;
    EXPECT_EQ(r.output(), c.output) << c.name;
    // Looks only at the exact name "out.lst". In the row where OUT.LST exists, an absent file
    // means that no second spelling was created beside it.
    EXPECT_EQ(r.list(), c.list_file) << c.name;
    // Screen control sequences belong to the terminal, so no escape byte may reach the printed
    // output, not even on a failing run.
    EXPECT_EQ(r.full_output().find('\033'), std::string::npos) << c.name;
  }
}

TEST(Termlist, KeywordFileIsOnlyRead) {
  ListerRun r;
  // The byte 0x01 is listed as 0xFA. The replacement must stay in memory, so the keyword file is
  // compared with its original bytes after the run.
  const std::string bytes = KeywordFileBuilder().add("x\x01y").add("a").str();
  r.dir().write_file("PROJ.KEY", bytes);
  ASSERT_EQ(r.run({"proj", "out.lst"}), 0);
  EXPECT_EQ(r.dir().read_text("PROJ.KEY"), bytes);
  EXPECT_EQ(r.list(), "a\r\nx\xFAy\r\n");
}

// Twelve keywords go in and ten come out, because "!skip" and " blank" are not listed, while the
// repeated "pear" is kept twice. B_X comes before BA because letters compare as lower case: '_' is
// 0x5F and 'a' is 0x61, whereas 'A' would be 0x41. The 0xE9 byte sorts after all ASCII letters.
TEST(Termlist, ListsSortedKeywordsWithCrLf) {
  ListerRun r;
  r.dir().write_file("PROJ.KEY",
                     KeywordFileBuilder()
                         .add_all({"pear", "Apple", "9LIVES", "B_X", "!skip", "BA", "ZEBRA",
                                   "\xE9t\xE9", "ctrl\x01x", "apple", "pear", " blank"})
                         .str());
  ASSERT_EQ(r.run({"proj", "out.lst"}), 0);
  EXPECT_EQ(r.list(),
            "9LIVES\r\nApple\r\napple\r\nB_X\r\nBA\r\nctrl\xFAx\r\npear\r\npear\r\nZEBRA\r\n"
            "\xE9t\xE9\r\n");
  EXPECT_EQ(r.output(), SEARCHING + SORTING + SAVING +
                            "\tThe 10 keywords were written to text file OUT.LST.\n");
  // Ten positions: the sort shows 100 at once; saving one by one shows 80
  // at the eighth and 100 at the tenth, each in the blanks of its own line.
  EXPECT_EQ(r.tty(),
            "\033[H\033[2J"
            "\0337\033[2A\r\033[30C100\0338"
            "\0337\033[1A\r\033[37C80\0338"
            "\0337\033[1A\r\033[36C100\0338");
}

struct ListCase {
  const char* name;
  std::string key_file;
  std::string list;
};

TEST(Termlist, SmallFiles) {
  // One to three characters fill the same four bytes, so the file for "ab" has 28. The added "Z"
  // is byte 29 and starts a record that ends at once, which is still listed with the one character
  // it has.
  std::string b29 = KeywordFileBuilder().add("ab").str() + "Z";
  const ListCase cases[] = {
      {"28 bytes, one character", KeywordFileBuilder().add("A").str(), "A\r\n"},
      {"28 bytes, three characters", KeywordFileBuilder().add("xyz").str(), "xyz\r\n"},
      {"29 bytes, the last record cut short", b29, "ab\r\nZ\r\n"},
      {"skipped records around a listed one",
       KeywordFileBuilder().add("_a").add("m").add("~").str(), "m\r\n"},
      // Read as 0x01, "a\x01" would sort before "ab".
      {"0x01 sorts as 0xFA", KeywordFileBuilder().add("a\x01").add("ab").str(),
       "ab\r\na\xFA\r\n"},
  };
  // The reports are not compared here, only the status and the list bytes, since the cases differ
  // in the records and not in the course of the run.
  for (const ListCase& c : cases) {
    ListerRun r;
    r.dir().write_file("PROJ.KEY", c.key_file);
    EXPECT_EQ(r.run({"proj", "out.lst"}), 0) << c.name;
    EXPECT_EQ(r.list(), c.list) << c.name;
  }
}

// The file on disk is tb/Proj.key, while the lister asks for "tb\PROJ.KEY". Finding it takes both
// the backslash as a separator and a match without regard to case. The messages show the names in
// upper case with the separators as typed.
TEST(Termlist, PathsAndNamesAsGiven) {
  ListerRun r;
  r.dir().make_dir("tb");
  r.dir().write_file("tb/Proj.key", KeywordFileBuilder().add("k").str());
  ASSERT_EQ(r.run({"tb\\PROJ", "tb/list.txt"}), 0);
  EXPECT_EQ(r.dir().read_text("tb/list.txt"), "k\r\n");
  EXPECT_NE(r.output().find("in textbase TB\\PROJ . . ."), std::string::npos);
  EXPECT_NE(r.output().find("to text file TB/LIST.TXT.\n"), std::string::npos);
}

// An Env in which another process creates the list file between the
// existence check and the creation.
class IntrudingEnv : public testing::FaultEnv {
 public:
  IntrudingEnv(platform::Env& base, const testing::ScratchDir& dir) : FaultEnv(base), dir_(dir) {}
  platform::Status open(const std::string& path, platform::OpenMode mode,
                        std::unique_ptr<platform::File>* out) override {
    // The check for a taken name opens read-only and still finds nothing. The file appears just
    // before the exclusive creation, which must then fail and leave its bytes alone.
    if (mode == platform::OpenMode::create_exclusive) dir_.write_file("out.lst", "theirs");
    return FaultEnv::open(path, mode, out);
  }

 private:
  // Held by reference, so the directory has to outlive this object; in the test below it belongs
  // to the ListerRun declared earlier.
  const testing::ScratchDir& dir_;
};

TEST(Termlist, ListFileIsCreatedExclusively) {
  ListerRun r;
  r.dir().write_file("PROJ.KEY", KeywordFileBuilder().add("k").str());
  // The run does not go through ListerRun::run(), so it needs an environment of its own. It has no
  // terminal, and it works in r's directory because that is the current one.
  testing::TestEnv no_terminal(platform::default_env());
  no_terminal.set_terminal_path("");
  IntrudingEnv env(no_terminal, r.dir());
  std::ostringstream out;
  EXPECT_EQ(termlist_main(env, {"proj", "out.lst"}, out), 1);
  // Only the end is compared, as the banner is still in front of this output.
  EXPECT_TRUE(out.str().ends_with(SEARCHING + SORTING + "Error:\tCouldn't open .LST file\n"));
  EXPECT_EQ(r.list(), "theirs");
}

TEST(Termlist, AFileLeftByAFailedSaveIsRefusedNextTime) {
  ListerRun r;
  // Each word takes five bytes in the list, 55000 in all. That is more than the lister writes in
  // one go, so a second write exists for the rule to fail.
  std::vector<std::string> words(11000, "abc");
  r.dir().write_file("PROJ.KEY", KeywordFileBuilder().add_all(words).str());
  r.env().add_rule(on_list(FaultOp::write, 2));
  ASSERT_EQ(r.run({"proj", "out.lst"}), 1);
  const std::optional<std::string> left = r.list();
  ASSERT_TRUE(left.has_value());
  std::string full;
  for (size_t i = 0; i < words.size(); ++i) full += "abc\r\n";
  EXPECT_FALSE(left->empty());
  EXPECT_LT(left->size(), full.size());
  // What is left must be an unbroken start of the full list, neither empty nor complete.
  EXPECT_EQ(full.substr(0, left->size()), *left);

  // With the rules gone nothing is made to fail any more, so the second refusal can come only from
  // the file the first run left behind.
  r.env().clear_rules();
  EXPECT_EQ(r.run({"proj", "out.lst"}), 1);
  EXPECT_TRUE(r.output().starts_with("Error:\t\aText file OUT.LST exists.\n"));
  EXPECT_EQ(r.list(), left);
}

TEST(Termlist, WithoutATerminalTheRunIsTheSame) {
  ListerRun r;
  r.dir().write_file("PROJ.KEY", KeywordFileBuilder().add("b").add("a").str());
  // An empty path takes the terminal away. The list and the printed text must still be the same as
  // with one.
  r.settings().set_terminal_path("");
  ASSERT_EQ(r.run({"proj", "out.lst"}), 0);
  EXPECT_EQ(r.list(), "a\r\nb\r\n");
  EXPECT_EQ(r.output(),
            SEARCHING + SORTING + SAVING + "\tThe 2 keywords were written to text file OUT.LST.\n");
}

// One entry of a directory layout built before a run.
struct Entry {
  enum Kind { file, fifo, link, dir } kind;
  std::string name;
  std::string text;  // a file's bytes, a link's target
};

// Entries are made in the order given, so a directory has to come before the files in it. A link's
// target is stored as written and need not exist, which allows dangling links. The function
// returns void because ASSERT_EQ leaves it with a plain return.
void build(const testing::ScratchDir& dir, const std::vector<Entry>& layout) {
  for (const Entry& e : layout) {
    const std::string path = dir.file(e.name);
    switch (e.kind) {
      case Entry::file: dir.write_file(e.name, e.text); break;
      case Entry::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << e.name; break;
      case Entry::link: ASSERT_EQ(::symlink(e.text.c_str(), path.c_str()), 0) << e.name; break;
      case Entry::dir: dir.make_dir(e.name); break;
    }
  }
}

// Every entry under `root` (links not followed) with a regular file's bytes
// or a link's target, so that a run that created, changed or wrote through
// anything shows up as a difference.
std::map<std::string, std::string> snapshot(const testing::ScratchDir& dir) {
  namespace fs = std::filesystem;
  // Keyed by the path relative to the directory, so two snapshots compare equal exactly when
  // names, kinds and recorded contents agree.
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(e.path(), dir.path()).string();
    // Asks about the entry itself. Following links would report a link to a file as that file and
    // hide that the link was replaced.
    const fs::file_status st = e.symlink_status();
    if (fs::is_symlink(st)) {
      entries[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (fs::is_regular_file(st)) {
      // Only regular files are read, since opening a FIFO here would wait for a writer.
      entries[name] = "file " + dir.read_text(name).value_or("<unreadable>");
    } else {
      entries[name] = fs::is_directory(st) ? "dir" : "special";
    }
  }
  return entries;
}

// One name that must be refused. There is no field for the files afterwards because the layout
// itself is what has to remain.
struct RefusedNameCase {
  const char* name;
  std::vector<Entry> layout;
  std::vector<std::string> args;
  std::string output;  // after the banner
};

// Each name the lister opens or creates, with something other than a plain
// file of one spelling at it: the run fails through that file's own report,
// with the platform's reason on the line after it when there is one, and
// leaves every entry, and every file a link leads to, as it was.
TEST(Termlist, NamesThatAreNotPlainFilesAreRefused) {
  const std::string good = KeywordFileBuilder().add("b").add("a").str();
  const std::string not_found =
      "Error:\t\a\aORQ Keyword file PROJ.KEY not found.\n"
      "\tPlease re-check the path and textbase name and try again.\n";
  const std::string exists =
      "Error:\t\aText file OUT.LST exists.\n"
      "\tIt must be deleted or another name must be used instead.\n";
  // Dangling links and ambiguous names do not count as taken in the early check. They fail only
  // when the list file is created, so the SEARCHING and SORTING lines come first and no usage text
  // follows. An exclusive creation refuses a dangling link too, so its target is not made.
  const std::string cannot_open = SEARCHING + SORTING + "Error:\tCouldn't open .LST file\n";
  const std::vector<std::string> args = {"proj", "out.lst"};
  const RefusedNameCase cases[] = {
      {"keyword file is a FIFO",
       {{Entry::fifo, "PROJ.KEY", ""}},
       args,
       not_found + "\tNot a regular file\n" + USAGE},
      {"keyword file is a link to a FIFO",
       {{Entry::fifo, "pipe", ""}, {Entry::link, "PROJ.KEY", "pipe"}},
       args,
       not_found + "\tNot a regular file\n" + USAGE},
      {"keyword file is a link to a device",
       {{Entry::link, "proj.key", "/dev/zero"}},
       args,
       not_found + "\tNot a regular file\n" + USAGE},
      {"keyword file name matches two files, neither as typed",
       {{Entry::file, "PROJ.KEY", good}, {Entry::file, "proj.key", good}},
       {"Proj", "out.lst"},
       not_found + "\tName matches several files: PROJ.KEY, proj.key\n" + USAGE},
      {"textbase directory matches two directories, neither as typed",
       {{Entry::dir, "TB", ""},
        {Entry::dir, "tb", ""},
        {Entry::file, "TB/PROJ.KEY", good},
        {Entry::file, "tb/PROJ.KEY", good}},
       {"Tb/PROJ", "out.lst"},
       "Error:\t\a\aORQ Keyword file TB/PROJ.KEY not found.\n"
       "\tPlease re-check the path and textbase name and try again.\n"
       "\tName matches several files: TB, tb\n" +
           USAGE},
      {"list file is a FIFO",
       {{Entry::file, "PROJ.KEY", good}, {Entry::fifo, "out.lst", ""}},
       args,
       exists + "\tNot a regular file\n" + USAGE},
      {"list file is a link to a device",
       {{Entry::file, "PROJ.KEY", good}, {Entry::link, "OUT.LST", "/dev/null"}},
       args,
       exists + "\tNot a regular file\n" + USAGE},
      {"list file is a dangling link",
       {{Entry::file, "PROJ.KEY", good}, {Entry::link, "out.lst", "victim"}},
       args,
       cannot_open},
      {"list file is a link to a file",
       {{Entry::file, "PROJ.KEY", good},
        {Entry::file, "victim", "precious"},
        {Entry::link, "out.lst", "victim"}},
       args,
       exists + USAGE},
      {"list file name matches two files, neither as typed",
       {{Entry::file, "PROJ.KEY", good}, {Entry::file, "OUT.LST", "one"},
        {Entry::file, "out.Lst", "two"}},
       {"proj", "Out.lst"},
       cannot_open + "\tName matches several files: OUT.LST, out.Lst\n"},
      {"list file directory matches two directories, neither as typed",
       {{Entry::file, "PROJ.KEY", good}, {Entry::dir, "SUB", ""}, {Entry::dir, "sub", ""}},
       {"proj", "Sub/out.lst"},
       cannot_open + "\tName matches several files: SUB, sub\n"},
  };
  for (const RefusedNameCase& c : cases) {
    ListerRun r;
    build(r.dir(), c.layout);
    // Taken after the layout is built and before the run, so any difference later is the lister's
    // doing.
    const auto before = snapshot(r.dir());
    ::alarm(20);  // a blocked open ends the test binary instead of hanging it
    EXPECT_EQ(r.run(c.args), 1) << c.name;
    ::alarm(0);
    EXPECT_EQ(r.output(), c.output) << c.name;
    EXPECT_EQ(snapshot(r.dir()), before) << c.name;
  }
}

// Names are resolved as typed and upper-cased only for the messages: of two
// case variants the one spelled as typed is used, in every component.
TEST(Termlist, NamesAreResolvedAsTyped) {
  ListerRun r;
  // Each keyword names the file it lies in, so the list shows which of the spellings was read. The
  // first run asks for "proj.KEY" and the second for "tb/Proj.KEY"; both exist exactly so, beside
  // variants in upper case.
  build(r.dir(), {{Entry::file, "proj.KEY", KeywordFileBuilder().add("typed").str()},
                  {Entry::file, "PROJ.KEY", KeywordFileBuilder().add("upper").str()},
                  {Entry::dir, "tb", ""},
                  {Entry::dir, "TB", ""},
                  {Entry::file, "tb/Proj.KEY", KeywordFileBuilder().add("in tb").str()},
                  {Entry::file, "TB/PROJ.KEY", KeywordFileBuilder().add("in TB").str()}});
  ASSERT_EQ(r.run({"proj", "out.lst"}), 0);
  EXPECT_EQ(r.list(), "typed\r\n");

  ASSERT_EQ(r.run({"tb/Proj", "tb/list.txt"}), 0);
  EXPECT_EQ(r.dir().read_text("tb/list.txt"), "in tb\r\n");
  // The message says TB/LIST.TXT, but the file must have gone into tb, the directory as typed.
  EXPECT_FALSE(r.dir().exists("TB/list.txt"));
  EXPECT_EQ(r.output(), "\n\tSearching for keywords in textbase TB/PROJ . . .\n\n" + SORTING +
                            SAVING + "\tThe 1 keywords were written to text file TB/LIST.TXT.\n");
}

}  // namespace
}  // namespace orq::termlist
