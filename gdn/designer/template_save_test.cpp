// Tests of save_template: the bytes of the template object, its place in
// ORQ.GET, purging, the refusal of long name-length words, and every file
// failure injected call by call.
#include "gdn/designer/template_save.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <thread>

#include "formats/object_file.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/save_lock_fixture.h"
#include "gdn/designer/template_load.h"
#include "testing/fault_env.h"
#include "testing/child_process.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

using testing::ObjectFileBuilder;

// Checks save_template against whole expected files: each test writes an ORQ.GET into its own
// scratch directory, fills or loads tmpl, saves, and compares the bytes on disk. SaveFixture holds
// the directory and the template that load() and save() share, so a test can change the template
// between the two calls. Expected files come from ObjectFileBuilder and BodyBuilder. The last
// tests pass a FaultEnv to save() and repeat it with a later failing call each time until no fault
// fires.
struct SaveFixture {
  testing::ScratchDir dir;
  Template tmpl;

  std::string prefix() const { return dir.path() + "/"; }
  void write(const ObjectFileBuilder& b) { b.write_to(dir.file("ORQ.GET")); }
  // A missing ORQ.GET reads as an empty vector, which differs from even a header-only file.
  std::vector<uint8_t> get() const { return dir.read_file("ORQ.GET").value_or(std::vector<uint8_t>{}); }
  int save(bool purge = false, platform::Env& env = platform::default_env()) {
    return save_template(env, prefix(), tmpl, purge);
  }
  // Loads the template at `offset` of the file into tmpl.
  int load(uint32_t offset) {
    DesignerSettings s;
    s.new_template_flag = 0;
    s.get_directory = prefix();
    s.template_offset = offset;
    // Starts from an empty template so that nothing of an earlier load or edit can reach the next
    // save.
    tmpl = Template{};
    return load_template(platform::default_env(), s, &tmpl);
  }
};

std::vector<uint8_t> header_only() { return ObjectFileBuilder().bytes(); }

TEST(TemplateSaveTest, EmptyTemplateIsNameExtentAndEnd) {
  SaveFixture f;
  f.write(ObjectFileBuilder());
  f.tmpl.name = "NEW";
  ASSERT_EQ(f.save(), 0);
  std::vector<uint8_t> want = header_only();
  // The name-length word is 4, three letters and the closing zero. The body-length word is 8: the
  // extent item takes 2 + 4 bytes and the end item 2. With neither text nor fields the extent is
  // written as 127, 127, 255, 255.
  const std::vector<uint8_t> object = {4, 0, 'N', 'E', 'W', 0, 8, 0, ITEM_EXTENT, 4, 127, 127, 255, 255, ITEM_END, 0};
  want.insert(want.end(), object.begin(), object.end());
  EXPECT_EQ(f.get(), want);
  EXPECT_FALSE(f.dir.exists("ORQ.GE$"));
}

TEST(TemplateSaveTest, SavedFileKeepsThePermissionsOfOrqGet) {
  // Two different modes are tried, since a new file created with one fixed mode could match one of
  // them by chance.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
    SaveFixture f;
    f.write(ObjectFileBuilder());
    ASSERT_EQ(::chmod(f.dir.file("ORQ.GET").c_str(), mode), 0);
    f.tmpl.name = "NEW";
    ASSERT_EQ(f.save(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(f.dir.file("ORQ.GET").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

TEST(TemplateSaveTest, TextRowsAreSplitAtGaps) {
  SaveFixture f;
  f.write(ObjectFileBuilder());
  f.tmpl.name = "T";
  // Cells count rows and columns from 1, the file from 0: cell (4, 2) is written as row 3, column
  // 1. Columns 4 to 9 are unset, so AB and C become two text items, the second at file column 9,
  // and the extent runs from column 1 to 9.
  f.tmpl.cells.set(4, 2, CELL_TEXT, 'A');
  f.tmpl.cells.set(4, 3, CELL_TEXT, 'B');
  f.tmpl.cells.set(4, 10, CELL_TEXT, 'C');
  ASSERT_EQ(f.save(), 0);
  const std::vector<uint8_t> body =
      BodyBuilder().extent(3, 1, 3, 9).text_line(3, 1, "AB").text_line(3, 9, "C").end().bytes();
  EXPECT_EQ(f.get(), ObjectFileBuilder().add("T", body).bytes());
}

// A template as the designer writes it, between two other objects.
ObjectFileBuilder three_objects(const std::vector<uint8_t>& body, uint32_t* offset) {
  ObjectFileBuilder b;
  b.add("BEFORE", "any bytes \x01\x02");
  *offset = static_cast<uint32_t>(b.next_offset());
  b.add("T", body);
  b.add("AFTER", std::string(300, 'z'));  // longer than one copy chunk
  return b;
}

// The extent must enclose everything below it: row 0 and column 1 come from Heading, row 9 from
// the last text, and column 76 from the right edge of Note. Note also has an empty valid list, so
// both forms of a field are covered.
std::vector<uint8_t> rich_body() {
  FileField amount{"Amount", 22, 0, 0, 45, 62, "0..9.", 2, 10, 3, 20};
  FileField note{"Note", 21, 1, 1, 47, 63, "", 5, 1, 8, 76};
  return BodyBuilder()
      .extent(0, 1, 9, 76)
      .field(amount)
      .field(note)
      .text_line(0, 1, "Heading")
      .text_line(0, 20, "x")
      .text_line(9, 5, "more")
      .end()
      .bytes();
}

TEST(TemplateSaveTest, LoadThenSaveKeepsTheFileByteForByte) {
  SaveFixture f;
  uint32_t offset = 0;
  const ObjectFileBuilder original = three_objects(rich_body(), &offset);
  f.write(original);
  ASSERT_EQ(f.load(offset), 0);
  ASSERT_EQ(f.save(), 0);
  const std::vector<uint8_t> got = f.get();
  const std::vector<uint8_t> want = original.bytes();
  // Sizes are compared first so that the loop cannot index past the end of want; going byte by
  // byte names the first differing position.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "byte " << i;
}

TEST(TemplateSaveTest, ChangedTemplateStaysInItsPlace) {
  SaveFixture f;
  uint32_t offset = 0;
  f.write(three_objects(rich_body(), &offset));
  ASSERT_EQ(f.load(offset), 0);
  f.tmpl.cells.clear();
  // Clearing in_use is enough to leave a field out of the file, although its record is still
  // filled. With the text gone too, only Amount remains and the extent shrinks to its box, rows 2
  // to 3 and columns 10 to 20.
  f.tmpl.fields.in_use[1] = false;
  ASSERT_EQ(f.save(), 0);
  uint32_t ignored = 0;
  FileField amount{"Amount", 22, 0, 0, 45, 62, "0..9.", 2, 10, 3, 20};
  EXPECT_EQ(f.get(), three_objects(BodyBuilder().extent(2, 10, 3, 20).field(amount).end().bytes(), &ignored).bytes());
}

TEST(TemplateSaveTest, NewTemplateIsAppendedThenReplacedInPlace) {
  SaveFixture f;
  uint32_t offset = 0;
  f.write(three_objects(rich_body(), &offset));
  const std::vector<uint8_t> before = f.get();
  // No object is called LATER yet, so the first save appends it behind AFTER. The second save
  // finds it by name and must replace it, giving the same bytes instead of a second copy.
  f.tmpl.name = "LATER";
  f.tmpl.cells.set(1, 2, CELL_TEXT, 'q');
  ASSERT_EQ(f.save(), 0);
  const std::vector<uint8_t> body = BodyBuilder().extent(0, 1, 0, 1).text_line(0, 1, "q").end().bytes();
  std::vector<uint8_t> want = before;
  const std::vector<uint8_t> object = formats::encode_object("LATER", body);
  want.insert(want.end(), object.begin(), object.end());
  EXPECT_EQ(f.get(), want);
  ASSERT_EQ(f.save(), 0);
  EXPECT_EQ(f.get(), want);
}

TEST(TemplateSaveTest, PurgeRemovesExactlyTheTemplate) {
  SaveFixture f;
  uint32_t offset = 0;
  f.write(three_objects(rich_body(), &offset));
  // Purging goes by the name alone; the template is not loaded and its other members keep their
  // defaults.
  f.tmpl.name = "T";
  ASSERT_EQ(f.save(true), 0);
  EXPECT_EQ(f.get(),
            ObjectFileBuilder().add("BEFORE", "any bytes \x01\x02").add("AFTER", std::string(300, 'z')).bytes());

  // Removing the only object leaves a valid file that consists of the header.
  f.write(ObjectFileBuilder().add("T", rich_body()));
  ASSERT_EQ(f.save(true), 0);
  EXPECT_EQ(f.get(), header_only());

  // Purging a name that is not in the file is no error: the result is 0 and the other objects stay
  // as they were.
  f.tmpl.name = "ABSENT";
  const ObjectFileBuilder other = ObjectFileBuilder().add("X", "x").add("Y", "y");
  f.write(other);
  ASSERT_EQ(f.save(true), 0);
  EXPECT_EQ(f.get(), other.bytes());
}

// A name differing only in case belongs to another object, so t is kept and T is added after it.
TEST(TemplateSaveTest, NamesAreComparedExactly) {
  SaveFixture f;
  f.write(ObjectFileBuilder().add("t", "lower"));
  f.tmpl.name = "T";
  ASSERT_EQ(f.save(), 0);
  const std::vector<uint8_t> body = BodyBuilder().extent().end().bytes();
  EXPECT_EQ(f.get(), ObjectFileBuilder().add("t", "lower").add("T", body).bytes());
}

// A name field whose last byte is not zero: the loader takes the N - 1
// bytes in front of it as the name, so the save must find the object under
// that name and replace it in place, not append a second template.
TEST(TemplateSaveTest, NameFieldWithoutItsZeroIsFoundWhereItWasLoaded) {
  SaveFixture f;
  const std::vector<uint8_t> body = BodyBuilder().extent().end().bytes();
  std::vector<uint8_t> object = {3, 0, 'T', 'X', '!', static_cast<uint8_t>(body.size()), 0};
  object.insert(object.end(), body.begin(), body.end());
  ObjectFileBuilder file;
  file.add("OTHER", "xyz");
  const uint32_t offset = static_cast<uint32_t>(file.next_offset());
  file.add_raw(object);
  f.write(file);
  ASSERT_EQ(f.load(offset), 0);
  ASSERT_EQ(f.tmpl.name, "TX");
  ASSERT_EQ(f.save(), 0);
  std::vector<uint8_t> want = file.bytes();
  want[offset + 4] = 0;  // the save writes the name with its zero byte
  EXPECT_EQ(f.get(), want);
}

TEST(TemplateSaveTest, EmptyValidListWritesNoItemAndReadsBackEmpty) {
  SaveFixture f;
  f.write(ObjectFileBuilder());
  f.tmpl.name = "T";
  FieldRecord r = new_field_record();
  r.name = "F";
  // Record positions count from 1 as cells do, so row 2, column 5 appears in the file as row 1,
  // column 4.
  r.top = r.bottom = 2;
  r.left = r.right = 5;
  f.tmpl.fields.records[0] = r;
  f.tmpl.fields.in_use[0] = true;
  ASSERT_EQ(f.save(), 0);
  FileField want{"F", 21, 1, 0, 41, 61, "", 1, 4, 1, 4};
  EXPECT_EQ(f.get(), ObjectFileBuilder().add("T", BodyBuilder().extent(1, 4, 1, 4).field(want).end().bytes()).bytes());
  // The only object starts at offset 5, directly behind the file header.
  ASSERT_EQ(f.load(5), 0);
  EXPECT_TRUE(text_empty(f.tmpl.fields.records[0].valid_chars));
}

// Each case pairs a damaged file or template with its error number, and ORQ.GET must read the same
// before and after. The file cases differ in where reading stops: in the header, the name-length
// word, the name or the body.
TEST(TemplateSaveTest, RefusalsLeaveOrqGetUnchanged) {
  struct Case {
    const char* what;
    ObjectFileBuilder file;
    bool unnamed_field;
    int error;
  };
  std::vector<Case> cases;
  // The length word counts the closing zero, so 29 letters give 30, which is refused even though
  // this object would only be copied.
  cases.push_back({"name-length word 30", ObjectFileBuilder().add("X", "x").add(std::string(29, 'L'), "body"), false,
                   ERROR_NAME_LENGTH});
  cases.push_back(
      {"own name-length word 30", ObjectFileBuilder().add(std::string(29, 'T'), "body"), false, ERROR_NAME_LENGTH});
  cases.push_back({"short header", ObjectFileBuilder().no_header().add_raw(std::vector<uint8_t>{'O', 'R'}), false,
                   ERROR_SHORT_FILE});
  cases.push_back(
      {"cut name-length word", ObjectFileBuilder().add_raw(std::vector<uint8_t>{3}), false, ERROR_COPY_READ_HEAD});
  // The word announces 9 name bytes but only one follows.
  cases.push_back(
      {"cut name", ObjectFileBuilder().add_raw(std::vector<uint8_t>{9, 0, 'A'}), false, ERROR_COPY_READ_HEAD});
  // The name is complete and the body-length word says 5, but the file ends there.
  cases.push_back({"body missing", ObjectFileBuilder().add_raw(std::vector<uint8_t>{2, 0, 'A', 0, 5, 0}), false,
                   ERROR_COPY_READ_BODY});
  cases.push_back({"field without name", ObjectFileBuilder(), true, ERROR_UNNAMED_FIELD});
  for (Case& c : cases) {
    SaveFixture f;
    f.write(c.file);
    const std::vector<uint8_t> before = f.get();
    // Equals the name in the second case, so that case meets the long word on the very object to
    // be replaced; in the others no object has this name.
    f.tmpl.name = std::string(29, 'T');
    if (c.unnamed_field) {
      f.tmpl.name = "T";
      f.tmpl.fields.records[0] = new_field_record();
      f.tmpl.fields.in_use[0] = true;
    }
    EXPECT_EQ(f.save(), c.error) << c.what;
    EXPECT_EQ(f.get(), before) << c.what;
  }
  // Without an ORQ.GET the save stops at opening it and must not leave an ORQ.GE$ behind.
  SaveFixture missing;
  missing.tmpl.name = "T";
  EXPECT_EQ(missing.save(), ERROR_SAVE_OPEN);
  EXPECT_FALSE(missing.dir.exists("ORQ.GE$"));
}

TEST(TemplateSaveTest, WriteItemRefusesTagsItDoesNotWrite) {
  testing::ScratchDir dir;
  std::unique_ptr<platform::File> out;
  ASSERT_TRUE(platform::default_env().open(dir.file("x"), platform::OpenMode::scratch, &out).ok());
  unsigned size = 0;
  const uint8_t v = 1;
  EXPECT_EQ(write_item(*out, ITEM_SPARE, 1, &v, &size), ERROR_BAD_TAG);
  EXPECT_EQ(write_item(*out, 12, 0, nullptr, &size), ERROR_BAD_TAG);
  EXPECT_EQ(write_item(*out, 200, 0, nullptr, &size), ERROR_BAD_TAG);
  // Refused tags add nothing to the size; the accepted one below adds 3, for tag, length and one
  // value byte.
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(write_item(*out, ITEM_PROMPT, 1, &v, &size), 0);
  EXPECT_EQ(size, 3u);
}

// Every call of each kind fails in turn: the save reports an error, and
// ORQ.GET keeps its old contents unless only the final rename failed, which
// leaves the new contents under ORQ.GE$.
TEST(TemplateSaveTest, EveryInjectedFailureKeepsTheOldFile) {
  uint32_t offset = 0;
  const ObjectFileBuilder original = three_objects(rich_body(), &offset);
  SaveFixture clean;
  clean.write(original);
  ASSERT_EQ(clean.load(offset), 0);
  clean.tmpl.cells.set(20, 77, CELL_TEXT, '!');
  const Template changed = clean.tmpl;
  ASSERT_EQ(clean.save(), 0);
  const std::vector<uint8_t> saved = clean.get();

  using testing::FaultOp;
  for (FaultOp op : {FaultOp::open, FaultOp::read, FaultOp::write, FaultOp::seek, FaultOp::sync, FaultOp::close,
                     FaultOp::remove, FaultOp::rename, FaultOp::length, FaultOp::lock, FaultOp::truncate}) {
    for (int nth = 1;; ++nth) {
      SaveFixture f;
      f.write(original);
      f.tmpl = changed;
      testing::FaultEnv env(platform::default_env());
      env.add_rule(testing::fail_nth(op, nth, EIO));
      const int result = f.save(false, env);
      if (!env.fired()) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(f.get(), saved);
        break;
      }
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + " call " + std::to_string(nth));
      if (result == 0) {  // only closing the file that was read may fail unnoticed
        EXPECT_EQ(op, FaultOp::close);
        EXPECT_EQ(f.get(), saved);
        continue;
      }
      if (result == ERROR_RENAME_TEMP) {
        EXPECT_FALSE(f.dir.exists("ORQ.GET"));
        EXPECT_EQ(f.dir.read_file("ORQ.GE$"), saved);
      } else {
        EXPECT_EQ(f.get(), original.bytes());
        // A save that got ORQ.GE$ removes it again; one that could not take
        // it may leave the empty file it created.
        if (result != ERROR_TEMP_CREATE) {
          EXPECT_FALSE(f.dir.exists("ORQ.GE$"));
        }
      }
    }
  }
}

TEST(TemplateSaveTest, ShortWritesAreAFullDisk) {
  uint32_t offset = 0;
  const ObjectFileBuilder original = three_objects(rich_body(), &offset);
  for (int nth = 1;; ++nth) {
    SaveFixture f;
    f.write(original);
    ASSERT_EQ(f.load(offset), 0);
    testing::FaultEnv env(platform::default_env());
    env.add_rule(testing::short_write_nth(nth));
    const int result = f.save(false, env);
    if (!env.fired()) break;
    EXPECT_EQ(result, FULL_DISK_STATUS) << nth;
    EXPECT_EQ(f.get(), original.bytes()) << nth;
    EXPECT_FALSE(f.dir.exists("ORQ.GE$")) << nth;
  }
}


// A template whose frame holds one line of text at frame row 1, column 2, and
// the body the save writes for it.
Template template_with_text(const std::string& name, const std::string& text) {
  Template t;
  t.name = name;
  for (size_t i = 0; i < text.size(); ++i) {
    t.cells.set(1, 2 + static_cast<int>(i), CELL_TEXT, static_cast<uint8_t>(text[i]));
  }
  return t;
}

std::vector<uint8_t> body_with_text(const std::string& text) {
  return BodyBuilder().extent(0, 1, 0, static_cast<uint8_t>(text.size())).text_line(0, 1, text).end().bytes();
}

TEST(TemplateSaveLockTest, SaveWaitsForAnotherHolderOfTheLockAndGivesUpWhenTheWaitRunsOut) {
  struct Case {
    const char* what;
    bool held;
    int64_t release_after_ms;  // < 0: the holder keeps the lock
    int result;
  };
  const Case cases[] = {
      {"nobody holds the lock", false, -1, 0},
      {"the holder lets go after 1 s", true, 1000, 0},
      {"the holder lets go just before the wait runs out", true, 4990, 0},
      {"the holder keeps the lock", true, -1, ERROR_SAVE_OPEN},
  };
  const ObjectFileBuilder original = ObjectFileBuilder().add("A", "a").add("T", BodyBuilder().extent().end().bytes());
  const std::vector<uint8_t> changed = ObjectFileBuilder().add("A", "a").add("T", body_with_text("new")).bytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFixture f;
    f.write(original);
    f.tmpl = template_with_text("T", "new");
    std::unique_ptr<DirectoryLockHolder> holder;
    if (c.held) {
      holder = std::make_unique<DirectoryLockHolder>(f.dir.path());
      ASSERT_TRUE(holder->locked());
    }
    VirtualClockEnv env;
    env.on_sleep = [&](int64_t slept_ms) {
      if (c.release_after_ms >= 0 && slept_ms >= c.release_after_ms) holder->release();
    };
    int shown = 0;
    int hidden = 0;
    const SaveWaitNotice notice{[&] {
                                  ++shown;
                                  EXPECT_TRUE(f.dir.list() == std::vector<std::string>{"ORQ.GET"}) << "ORQ.GE$ made";
                                },
                                [&] { ++hidden; }};
    EXPECT_EQ(save_template(env, f.prefix(), f.tmpl, false, notice), c.result);
    EXPECT_EQ(f.get(), c.result == 0 ? changed : original.bytes());
    EXPECT_EQ(f.dir.list(), std::vector<std::string>{"ORQ.GET"});
    EXPECT_EQ(shown, c.held ? 1 : 0);
    EXPECT_EQ(hidden, shown);
  }
}

// An EnvWrapper that plays another program which ignores the lock: once the
// new file has been written, the first look at a name's identity finds that
// `replaced` has just been put there by someone else.
class ForeignReplacement : public platform::EnvWrapper {
 public:
  ForeignReplacement(const testing::ScratchDir& dir, std::string replaced)
      : EnvWrapper(platform::default_env()), dir_(dir), replaced_(std::move(replaced)) {}

  platform::Status identity(const std::string& path, platform::FileId* out) override {
    const auto temp = dir_.read_file("ORQ.GE$");
    if (!done_ && temp && temp->size() > 5) {
      done_ = true;
      dir_.write_file("theirs", "another program's " + replaced_);
      if (std::rename(dir_.file("theirs").c_str(), dir_.file(replaced_).c_str()) != 0) ADD_FAILURE() << "rename";
    }
    return EnvWrapper::identity(path, out);
  }

 private:
  const testing::ScratchDir& dir_;
  std::string replaced_;
  bool done_ = false;
};

TEST(TemplateSaveLockTest, NameThatNoLongerLeadsToTheSavesFileStopsItBeforeTheDelete) {
  for (const std::string replaced : {"ORQ.GET", "ORQ.GE$"}) {
    SCOPED_TRACE(replaced);
    SaveFixture f;
    const ObjectFileBuilder original = ObjectFileBuilder().add("T", BodyBuilder().extent().end().bytes());
    f.write(original);
    f.tmpl = template_with_text("T", "new");
    ForeignReplacement env(f.dir, replaced);
    EXPECT_EQ(f.save(false, env), ERROR_DELETE_OLD);
    // The other program's file is left as it put it, and nothing of this
    // save remains.
    EXPECT_EQ(f.dir.read_text(replaced), "another program's " + replaced);
    if (replaced == "ORQ.GE$") {
      EXPECT_EQ(f.get(), original.bytes());
      EXPECT_EQ(f.dir.list(), (std::vector<std::string>{"ORQ.GE$", "ORQ.GET"}));
    } else {
      EXPECT_EQ(f.dir.list(), std::vector<std::string>{"ORQ.GET"});
    }
  }
}

// Runs `save` in a child process once the barrier pipe is closed by the
// parent (every child sees the end of it at the same moment); the result
// comes back through a pipe of its own.
class SaveChild {
 public:
  SaveChild(const int barrier[2], const std::function<int()>& save) {
    int result[2];
    if (::pipe(result) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(result[0]);
      ::close(barrier[1]);
      char c;
      while (::read(barrier[0], &c, 1) > 0) {
      }
      const int r = save();
      const bool sent = ::write(result[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
      ::_exit(sent ? 0 : 1);
    }
    ::close(result[1]);
    result_fd_ = result[0];
  }
  ~SaveChild() {
    if (result_fd_ >= 0) ::close(result_fd_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  SaveChild(const SaveChild&) = delete;
  SaveChild& operator=(const SaveChild&) = delete;

  // The save's result, or -1 when the child reported none.
  int result() {
    int r = -1;
    if (result_fd_ < 0 || ::read(result_fd_, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return r;
  }

 private:
  pid_t pid_ = -1;
  int result_fd_ = -1;
};

// Two processes save different templates into one ORQ.GET at the same
// moment, many times over. The file is large enough for the saves to
// overlap. Each run must end with both saves done one after the other
// (ORQ.GET holds both changes and every other object unchanged), or with one
// of them refused because the lock could not be had in time, having changed
// nothing; never a lost or damaged ORQ.GET, a change lost by a save that
// reported success, or an ORQ.GE$ left behind.
TEST(TemplateSaveConcurrencyTest, TwoSavesAtTheSameMomentBothLandOrOneIsRefused) {
  constexpr int OTHERS = 4000;
  constexpr int RUNS = 24;
  const auto file_with = [&](const std::vector<uint8_t>& first, const std::vector<uint8_t>& last) {
    ObjectFileBuilder b;
    b.add("FIRST", first);
    for (int i = 0; i < OTHERS; ++i) {
      b.add("OTHER" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
    }
    b.add("LAST", last);
    return b.bytes();
  };
  const std::vector<uint8_t> old_body = BodyBuilder().extent().end().bytes();
  const std::vector<uint8_t> original = file_with(old_body, old_body);
  const std::vector<uint8_t> first_changed = file_with(body_with_text("first saved"), old_body);
  const std::vector<uint8_t> last_changed = file_with(old_body, body_with_text("last saved"));
  const std::vector<uint8_t> both_changed = file_with(body_with_text("first saved"), body_with_text("last saved"));
  const Template first = template_with_text("FIRST", "first saved");
  const Template last = template_with_text("LAST", "last saved");

  for (int run = 0; run < RUNS; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    testing::ScratchDir dir;
    dir.write_file("ORQ.GET", original);
    const std::string prefix = dir.path() + "/";
    int barrier[2];
    ASSERT_EQ(::pipe(barrier), 0);
    SaveChild a(barrier, [&] { return save_template(platform::default_env(), prefix, first, false); });
    SaveChild b(barrier, [&] { return save_template(platform::default_env(), prefix, last, false); });
    ::close(barrier[0]);
    ::close(barrier[1]);  // both children start now
    const int ra = a.result();
    const int rb = b.result();
    const std::vector<uint8_t> got = dir.read_file("ORQ.GET").value_or(std::vector<uint8_t>{});
    EXPECT_EQ(dir.list(), std::vector<std::string>{"ORQ.GET"});
    if (ra == 0 && rb == 0) {
      EXPECT_TRUE(got == both_changed) << "both saves reported success, but ORQ.GET does not hold both changes";
    } else if (ra == 0 && rb == ERROR_SAVE_OPEN) {
      EXPECT_TRUE(got == first_changed) << "the refused save changed ORQ.GET";
    } else if (ra == ERROR_SAVE_OPEN && rb == 0) {
      EXPECT_TRUE(got == last_changed) << "the refused save changed ORQ.GET";
    } else {
      ADD_FAILURE() << "results " << ra << " and " << rb << "; ORQ.GET " << got.size() << " bytes";
    }
  }
}

// A designer save and a real ORQBLEND merge (`orqblend NEW.GET -s`) into one
// ORQ.GET at the same moment, many times over. Both take the same directory
// lock, so each run must end with both changes in place one after the other
// (the saved template changed, the merge's replaced and new templates in
// place: the same bytes in either order), or with one of them refused having
// changed nothing; never a lost ORQ.GET, nor a change lost by a program that
// reported success.
TEST(TemplateSaveConcurrencyTest, ASaveAndAMergeAtTheSameMomentBothLandOrOneIsRefused) {
  const std::string orqblend = testing::bin_path("orqblend");
  ASSERT_FALSE(orqblend.empty()) << "ORQ_BIN_DIR is not set";
  constexpr int OTHERS = 4000;
  constexpr int RUNS = 20;
  const std::vector<uint8_t> old_body = BodyBuilder().extent().end().bytes();
  const std::vector<uint8_t> saved_body = body_with_text("designer saved");
  const std::vector<uint8_t> merged_body = body_with_text("merged in");
  const auto file_with = [&](bool saved, bool merged) {
    ObjectFileBuilder b;
    b.add("FIRST", saved ? saved_body : old_body);
    for (int i = 0; i < OTHERS; ++i) {
      const bool replaced = merged && i % 2 == 0;
      b.add("OTHER" + std::to_string(i), replaced ? merged_body : std::vector<uint8_t>(40, 'a' + i % 26));
    }
    if (merged) b.add("NEWONE", merged_body);
    return b.bytes();
  };
  ObjectFileBuilder supplemental;
  for (int i = 0; i < OTHERS; i += 2) supplemental.add("OTHER" + std::to_string(i), merged_body);
  supplemental.add("NEWONE", merged_body);
  const std::vector<uint8_t> original = file_with(false, false);
  const Template first = template_with_text("FIRST", "designer saved");

  int both = 0;
  for (int run = 0; run < RUNS; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    testing::ScratchDir dir;
    dir.write_file("ORQ.GET", original);
    dir.write_file("NEW.GET", supplemental.bytes());
    int barrier[2];
    ASSERT_EQ(::pipe(barrier), 0);
    SaveChild save(barrier, [&] { return save_template(platform::default_env(), dir.path() + "/", first, false); });
    testing::ChildResult merge;
    std::thread merging([&] {
      testing::RunOptions opts;
      opts.working_dir = dir.path();
      merge = testing::run_program(orqblend, {"NEW.GET", "-s"}, opts);
    });
    ::close(barrier[0]);
    ::close(barrier[1]);  // the save starts as the merge is being started
    merging.join();
    const int saved = save.result();
    const bool merged = merge.exit_status == 0 &&
                        merge.out.find("Merge operation successfully completed.") != std::string::npos;
    const std::vector<uint8_t> got = dir.read_file("ORQ.GET").value_or(std::vector<uint8_t>{});
    EXPECT_FALSE(dir.exists("ORQ.GE$"));
    EXPECT_FALSE(dir.exists("ORQBLEND.$$$"));
    EXPECT_TRUE(saved == 0 || saved == ERROR_SAVE_OPEN) << "save result " << saved;
    EXPECT_TRUE(merged || merge.exit_status == 1) << merge.out << merge.err;
    EXPECT_TRUE(got == file_with(saved == 0, merged))
        << "save " << saved << ", merge status " << merge.exit_status << ": ORQ.GET does not hold exactly the "
        << "changes reported as done (" << got.size() << " bytes)";
    if (saved == 0 && merged) ++both;
  }
  // The lock's wait is seconds and each program needs milliseconds: in turn,
  // both succeed (a refusal would mean one gave up too soon).
  EXPECT_EQ(both, RUNS);
}

}  // namespace
}  // namespace orq::gdn
