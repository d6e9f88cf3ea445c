// Tests of the update log: its entry format under several country
// settings, appending, and the standard output stream when the log cannot
// be opened (a failed open, a read-only directory).
#include "basemend/update_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/test_env.h"

namespace orq::basemend {
namespace {

// Sets the four values that the log's formatting reads. Date format 0 puts the month first, 1 the
// day and 2 the year; another number prints no date at all.
platform::CountryInfo settings(int date_format, const char* date_sep, const char* time_sep, bool clock_24h) {
  platform::CountryInfo c;
  c.date_format = date_format;
  c.date_separator = date_sep;
  c.time_separator = time_sep;
  c.clock_24h = clock_24h;
  return c;
}

// The year is given in full, since the formatter subtracts 1900 itself. Seconds are fixed at 0
// because the log prints none.
FileDescription file(int32_t size, int year, int month, int day, int hour, int minute) {
  FileDescription d;
  d.size = size;
  d.modified = platform::LocalTime{year, month, day, hour, minute, 0};
  return d;
}

struct DescriptionCase {
  platform::CountryInfo country;
  FileDescription file;
  const char* expected;
};

TEST(UpdateLogTest, FileDescriptionFollowsCountrySettings) {
  // The rows cover the edges of the format. The year is printed as year - 1900, so 2001 gives 101
  // and 2026 gives 126. The middle date field is zero-padded, the outer ones space-padded. On the
  // 12-hour clock 12:30 becomes 0:30p, as 12 % 12 is 0. Format 7 leaves only the size and the
  // time. A size of eight digits overflows its width of 7 and pushes the rest right instead of
  // being cut.
  const DescriptionCase cases[] = {
      {settings(0, "/", ":", false), file(123456, 1989, 12, 21, 21, 15), " 123456  12/21/89   9:15p"},
      {settings(1, ".", ":", true), file(5, 1989, 12, 21, 21, 15), "      5  21.12.89  21:15 "},
      {settings(2, "-", ".", true), file(5, 2001, 3, 4, 7, 5), "      5  101-03- 4   7.05 "},
      {settings(0, "/", ":", false), file(1, 1990, 1, 2, 12, 30), "      1   1/02/90   0:30p"},
      {settings(0, "/", ":", false), file(1, 1990, 1, 2, 11, 59), "      1   1/02/90  11:59a"},
      {settings(0, "/", ":", false), file(1, 1990, 1, 2, 0, 5), "      1   1/02/90   0:05a"},
      {settings(7, "/", ":", true), file(42, 1990, 1, 2, 8, 0), "     42   8:00 "},
      {settings(0, "/", ":", true), file(12345678, 2026, 12, 22, 23, 59), "12345678  12/22/126  23:59 "},
  };
  for (const DescriptionCase& c : cases) {
    EXPECT_EQ(format_file_description(c.file, c.country), c.expected);
  }
}

TEST(UpdateLogTest, EntryLinesLineUp) {
  LogEntry entry;
  entry.textbase_name = "PROJECTS";
  entry.text_file_name = "PROJECTS.ORQ";
  entry.before = file(123456, 1989, 12, 21, 21, 15);
  entry.supplemental = file(2000, 1989, 12, 20, 9, 0);
  entry.after = file(130000, 1989, 12, 22, 10, 1);
  const std::string text = format_log_entry(entry, settings(0, "/", ":", false));
  // The sizes align because each line has 42 columns before them: "Textbase " (9), the padded name
  // (8) and " - " (3) make the 20 that the later lines fill with spaces, then come a word with its
  // space (8), a name padded to 12 and two spaces.
  EXPECT_EQ(text,
            "Textbase PROJECTS - Version PROJECTS.ORQ   123456  12/21/89   9:15p\n"
            "                    Updated BASEMEND.ORQ     2000  12/20/89   9:00a\n"
            "                    Created PROJECTS.ORQ   130000  12/22/89  10:01a\n");
}

TEST(UpdateLogTest, ShortNamesArePadded) {
  LogEntry entry;
  entry.textbase_name = "TB";
  entry.text_file_name = "TB.ORQ";
  // 42 columns end just before the size, so the descriptions left at their defaults have no part
  // in the comparison.
  const std::string first_line = format_log_entry(entry, settings(0, "/", ":", true)).substr(0, 42);
  EXPECT_EQ(first_line, "Textbase TB       - Version TB.ORQ        ");
}

TEST(UpdateLogTest, EightCharacterNameIsPrintedWhole) {
  LogEntry entry;
  entry.textbase_name = "ABCDEFGH";
  entry.text_file_name = "ABCDEFGH.ORQ";
  const std::string text = format_log_entry(entry, settings(0, "/", ":", true));
  EXPECT_EQ(text.substr(0, 40), "Textbase ABCDEFGH - Version ABCDEFGH.ORQ");
  // A longer name is not the textbase name field: at most 8 characters.
  entry.textbase_name = "ABCDEFGHIJ";
  // The cut to 8 is made before formatting, because %-8s only pads: ten letters would otherwise
  // move the first line two columns out of step.
  EXPECT_EQ(format_log_entry(entry, settings(0, "/", ":", true)).substr(0, 20),
            "Textbase ABCDEFGH - ");
}

TEST(UpdateLogTest, LogPlaceAndTextFileName) {
  struct Case {
    const char* argument;
    const char* log;
    const char* text_file;
  };
  // The directory part ends after the last separator or, as in C:PROJECTS, after the colon. The
  // dot in V1.0 belongs to a directory and must not be taken for the start of an extension.
  const Case cases[] = {
      {"C:\\ORQ\\TEXTBASE\\PROJECTS", "C:\\ORQ\\TEXTBASE\\BASEMEND.LOG", "PROJECTS.ORQ"},
      {"/data/tb/PROJECTS.TIX", "/data/tb/BASEMEND.LOG", "PROJECTS.ORQ"},
      {"C:PROJECTS", "C:BASEMEND.LOG", "PROJECTS.ORQ"},
      {"PROJECTS", "BASEMEND.LOG", "PROJECTS.ORQ"},
      {"C:\\V1.0\\PROJ", "C:\\V1.0\\BASEMEND.LOG", "PROJ.ORQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(log_path_for(c.argument), c.log);
    EXPECT_EQ(text_file_name_for(c.argument), c.text_file);
  }
}

// The size is what tells one sample entry from another, so a test can see which entries were
// written and in what order.
LogEntry sample_entry(int32_t size) {
  LogEntry entry;
  entry.textbase_name = "TB";
  entry.text_file_name = "TB.ORQ";
  entry.before = file(size, 1990, 1, 2, 8, 0);
  entry.supplemental = file(size, 1990, 1, 2, 8, 0);
  entry.after = file(size, 1990, 1, 2, 8, 0);
  return entry;
}

TEST(UpdateLogTest, EntriesAreAppendedWithTheEnvironmentsSettings) {
  orq::testing::ScratchDir dir;
  testing::TestEnv env(platform::default_env());
  env.set_country(settings(1, ".", ":", true));
  std::ostringstream out;
  append_log_entry(env, dir.file("BASEMEND.LOG"), sample_entry(1), out);
  const std::string first = format_log_entry(sample_entry(1), settings(1, ".", ":", true));
  EXPECT_EQ(dir.read_text("BASEMEND.LOG"), first);
  // A literal check beside the comparison above, whose expected text comes from the same formatter
  // and would share its mistakes.
  EXPECT_NE(first.find(" 2.01.90   8:00 "), std::string::npos);
  // Changing the country between two appends shows that it is read anew for each entry, while the
  // first entry keeps its old form.
  env.set_country(settings(0, "/", ":", false));
  append_log_entry(env, dir.file("BASEMEND.LOG"), sample_entry(2), out);
  EXPECT_EQ(dir.read_text("BASEMEND.LOG"),
            first + format_log_entry(sample_entry(2), settings(0, "/", ":", false)));
  EXPECT_EQ(out.str(), "");
}

TEST(UpdateLogTest, ALogThatCannotBeOpenedGoesToTheOutputStream) {
  orq::testing::ScratchDir dir;
  testing::FaultEnv env(platform::default_env());
  env.add_rule(testing::fail_nth(testing::FaultOp::open, 1, EACCES, "BASEMEND.LOG"));
  std::ostringstream out;
  // Text already in the stream must survive: the entry is added after it.
  out << "before|";
  append_log_entry(env, dir.file("BASEMEND.LOG"), sample_entry(1), out);
  EXPECT_TRUE(env.fired());
  // No country is set in this test, so the expected text takes its settings from the same
  // environment.
  EXPECT_EQ(out.str(), "before|" + format_log_entry(sample_entry(1), env.country()));
  EXPECT_FALSE(dir.exists("BASEMEND.LOG"));
}

// Makes a directory refuse new files for the lifetime of the object: it is
// marked immutable where the file system and the process's capabilities
// allow it (which binds root too), else, for a user other than root, its
// write permission is taken away. Undone when the object goes, also when
// the test fails.
class ReadOnlyDir {
 public:
  explicit ReadOnlyDir(std::string path) : path_(std::move(path)) {
    if (set_immutable(true)) {
      how_ = How::immutable;
    } else if (::geteuid() == 0) {
      // Permission bits do not normally bind root, so chmod is not tried; the reason left by
      // set_immutable is kept as the tail of the message.
      why_not_ = "running as root, and " + why_not_;
      return;
    } else if (::chmod(path_.c_str(), 0555) == 0) {
      how_ = How::no_write_permission;
    } else {
      why_not_ = std::string("chmod: ") + std::strerror(errno);
      return;
    }
    // Proof that it holds: a file cannot be created in it.
    const std::string probe = path_ + "/probe";
    // O_EXCL makes success mean that a new file was really created, not that an old one was
    // opened.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      why_not_ = "the directory still takes new files";
      // Resets how_ too, so made() turns false and the test is skipped rather than failed.
      undo();
    }
  }
  ~ReadOnlyDir() { undo(); }
  // A copy would lift the protection when the first of the two objects is destroyed.
  ReadOnlyDir(const ReadOnlyDir&) = delete;
  ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;

  bool made() const { return how_ != How::none; }
  const std::string& why_not() const { return why_not_; }

 private:
  enum class How { none, immutable, no_write_permission };

  // Returns false with the reason in why_not_ when the flag cannot be changed.
  bool set_immutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      why_not_ = std::string("open: ") + std::strerror(errno);
      return false;
    }
    int flags = 0;
    // The flags are read first so that only the immutable bit changes and the directory's other
    // attributes are written back as they were.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // The reason is taken before close, which may change errno.
    if (!done) why_not_ = std::string("cannot mark it immutable: ") + std::strerror(errno);
    ::close(fd);
    return done;
  }
  void undo() {
    if (how_ == How::immutable) set_immutable(false);
    if (how_ == How::no_write_permission) ::chmod(path_.c_str(), 0755);
    // Makes a second call harmless: the destructor runs undo again after a failed probe.
    how_ = How::none;
  }

  std::string path_;
  // Serves both as the answer of made() and as the record of what undo has to reverse.
  How how_ = How::none;
  std::string why_not_;
};

TEST(UpdateLogTest, AReadOnlyDirectoryGetsNoLog) {
  orq::testing::ScratchDir dir;
  dir.make_dir("ro");
  std::ostringstream out;
  {
    // The inner block ends the protection before the checks below and before the scratch directory
    // goes.
    ReadOnlyDir read_only(dir.file("ro"));
    if (!read_only.made()) {
      GTEST_SKIP() << "no read-only directory can be made here: " << read_only.why_not();
    }
    // Uses the default environment, so the refusal comes from the system itself and not from an
    // injected fault.
    append_log_entry(platform::default_env(), dir.file("ro/BASEMEND.LOG"), sample_entry(1), out);
  }
  EXPECT_EQ(out.str(), format_log_entry(sample_entry(1), platform::default_env().country()));
  EXPECT_FALSE(dir.exists("ro/BASEMEND.LOG"));
}

}  // namespace
}  // namespace orq::basemend
