// Tests of the real Env: open modes, wildcard search, rename without
// replacing, remove, file status in local time, the environment, the
// executable path and the controlling terminal.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"
#include "platform/posix_rename.h"
#include "testing/scratch_dir.h"

namespace orq::platform {
namespace {

// Hands out the one function-local static that default_env() keeps. Its class has no data members,
// so tests sharing it pass no state to one another through it.
Env& env() { return default_env(); }

// Folds the two outcomes of write_exactly into one Status. The short count is looked at first and
// becomes ENOSPC, so a caller that tests only ok() also notices a partial write.
Status write_text(File& f, const std::string& text) {
  WriteResult w = write_exactly(f, text.data(), text.size());
  if (w.short_count) return Status::of(ENOSPC);
  return w.status;
}

// Each row gets a fresh directory in which every file's content is its own name. That tells a kept
// file from an emptied one: after create_truncate LOG.TXT must read "", while after open_or_create
// TB.OR% must still read "TB.OR%".
TEST(PosixOpen, ModesFollowDosRules) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // existing files (content = name)
    std::string spelled;
    OpenMode mode;
    // Besides errno values this holds the platform's own codes, such as ERROR_AMBIGUOUS_NAME.
    int error;                       // expected errno, 0 for success
    // Compared as a whole vector, so the order counts: upper case sorts before lower case, and
    // TB.ORQ stands before tb.orq.
    std::vector<std::string> after;  // directory listing afterwards
    // Left empty, it skips the content check; the listing is then the only thing compared.
    std::string name;                // file whose content is checked afterwards
    std::string content;
  };
  const std::vector<Case> cases = {
      {"read_only missing", {}, "X.TXT", OpenMode::read_only, ENOENT, {}, "", ""},
      {"read_only case variant", {"x.txt"}, "X.TXT", OpenMode::read_only, 0, {"x.txt"}, "x.txt", "x.txt"},
      {"read_write missing", {}, "X.TXT", OpenMode::read_write, ENOENT, {}, "", ""},
      {"create_exclusive over a case variant", {"tb.$00"}, "TB.$00", OpenMode::create_exclusive, EEXIST,
       {"tb.$00"}, "tb.$00", "tb.$00"},
      {"create_exclusive new", {}, "Tb.$00", OpenMode::create_exclusive, 0, {"Tb.$00"}, "Tb.$00", ""},
      {"create_truncate reuses a case variant", {"LOG.TXT"}, "log.txt", OpenMode::create_truncate, 0,
       {"LOG.TXT"}, "LOG.TXT", ""},
      {"create_truncate keeps the spelling", {}, "New.Log", OpenMode::create_truncate, 0, {"New.Log"},
       "New.Log", ""},
      {"open_or_create keeps the contents", {"TB.OR%"}, "tb.or%", OpenMode::open_or_create, 0,
       {"TB.OR%"}, "TB.OR%", "TB.OR%"},
      {"open_or_create creates", {}, "TB.OR%", OpenMode::open_or_create, 0, {"TB.OR%"}, "TB.OR%", ""},
      {"scratch keeps the contents until locked", {"ORQ.GE$"}, "orq.ge$", OpenMode::scratch, 0,
       {"ORQ.GE$"}, "ORQ.GE$", "ORQ.GE$"},
      {"scratch creates", {}, "ORQ.GE$", OpenMode::scratch, 0, {"ORQ.GE$"}, "ORQ.GE$", ""},
      {"append creates", {}, "Basemend.Log", OpenMode::append, 0, {"Basemend.Log"}, "Basemend.Log", ""},
      {"an ambiguous name opens nothing", {"tb.orq", "TB.ORQ"}, "Tb.Orq", OpenMode::read_write,
       ERROR_AMBIGUOUS_NAME, {"TB.ORQ", "tb.orq"}, "tb.orq", "tb.orq"},
      {"an ambiguous name creates nothing", {"tb.or%", "TB.OR%"}, "Tb.Or%", OpenMode::open_or_create,
       ERROR_AMBIGUOUS_NAME, {"TB.OR%", "tb.or%"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchDir dir;
    for (const std::string& f : c.before) dir.write_file(f, f);
    std::unique_ptr<File> file;
    Status s = env().open(dir.file(c.spelled), c.mode, &file);
    EXPECT_EQ(s.error, c.error) << s.text();
    // open() resets the caller's pointer before it resolves the name, so a failed open must leave
    // null here.
    EXPECT_EQ(file != nullptr, c.error == 0);
    file.reset();
    EXPECT_EQ(dir.list(), c.after);
    if (!c.name.empty()) {
      EXPECT_EQ(dir.read_text(c.name), c.content);
    }
  }
}

// No mode creates a file through a symbolic link, and the modes that write
// scratch files, logs and rewritten files never write through one; only the
// plain read and read-write modes and the lock file's mode follow a link to
// an existing file.
TEST(PosixOpen, SymbolicLinksAreNeverCreatedOrWrittenThrough) {
  // Two expected results per mode. For open_or_create they differ because its first attempt ends
  // in ELOOP and a second one, without O_CREAT, follows the link: an existing target opens, a
  // dangling link gives ENOENT.
  struct Case {
    OpenMode mode;
    int to_existing;  // errno when the link leads to an existing file
    int dangling;     // errno when it leads nowhere
  };
  const std::vector<Case> cases = {
      {OpenMode::read_only, 0, ENOENT},
      {OpenMode::read_write, 0, ENOENT},
      {OpenMode::open_or_create, 0, ENOENT},
      {OpenMode::create_truncate, ELOOP, ELOOP},
      {OpenMode::create_exclusive, EEXIST, EEXIST},
      {OpenMode::scratch, ELOOP, ELOOP},
      {OpenMode::read_write_nofollow, ELOOP, ELOOP},
      {OpenMode::append, ELOOP, ELOOP},
  };
  for (const Case& c : cases) {
    // The open below asks for LINK.$$$ both times, so the first pass finds the link by its exact
    // name and the second as a case variant. A link reached through name resolution has to be
    // treated the same.
    for (const char* link_name : {"LINK.$$$", "link.$$$"}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + link_name);
      testing::ScratchDir dir;
      dir.write_file("target", "keep");
      ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file(link_name).c_str()), 0);
      ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("DANGLING").c_str()), 0);
      std::unique_ptr<File> file;
      // create_exclusive answers EEXIST rather than ELOOP because O_EXCL with O_CREAT counts the
      // link itself as an existing name.
      EXPECT_EQ(env().open(dir.file("LINK.$$$"), c.mode, &file).error, c.to_existing);
      EXPECT_EQ(file != nullptr, c.to_existing == 0);
      file.reset();
      // A create_truncate that followed the link would have emptied the target, even if the handle
      // was closed without a write.
      EXPECT_EQ(dir.read_text("target"), "keep");
      // The lower-case spelling has to find the entry DANGLING although its target does not exist.
      // If it were taken for a new name, the creating modes would make a second file beside the
      // link.
      EXPECT_EQ(env().open(dir.file("dangling"), c.mode, &file).error, c.dangling);
      EXPECT_EQ(file, nullptr);
      EXPECT_FALSE(dir.exists("nowhere"));
    }
  }
}

// A FIFO, a device or a socket at a name fails at once like a failed open,
// in every mode (a FIFO would otherwise block the open or every read).
TEST(PosixOpen, OnlyRegularFilesOpenAndNothingBlocks) {
  testing::ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("PIPE.ORQ").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.file("DEV.ORQ").c_str()), 0);
  // create_exclusive is left out because the existing name stops it with EEXIST before the kind of
  // file matters; it is checked at the end of the test.
  const OpenMode modes[] = {OpenMode::read_only,        OpenMode::read_write, OpenMode::open_or_create,
                            OpenMode::create_truncate,  OpenMode::scratch,    OpenMode::read_write_nofollow,
                            OpenMode::append};
  ::alarm(20);  // a blocked open ends the test binary instead of hanging it
  for (OpenMode mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::unique_ptr<File> file;
    const Status s = env().open(dir.file("pipe.orq"), mode, &file);
    EXPECT_EQ(s.error, ERROR_NOT_REGULAR);
    EXPECT_EQ(s.text(), "Not a regular file");
    EXPECT_EQ(file, nullptr);
  }
  // Only these three modes follow a link and so reach the device behind it. The modes with
  // O_NOFOLLOW would stop at the link itself.
  for (OpenMode mode : {OpenMode::read_only, OpenMode::read_write, OpenMode::open_or_create}) {
    std::unique_ptr<File> file;
    EXPECT_EQ(env().open(dir.file("DEV.ORQ"), mode, &file).error, ERROR_NOT_REGULAR);
  }
  std::unique_ptr<File> file;
  EXPECT_EQ(env().open(dir.file("PIPE.ORQ"), OpenMode::create_exclusive, &file).error, EEXIST);
  ::alarm(0);
}

// Two handles opened separately have separate positions, so only O_APPEND keeps their writes
// apart. After the 4 bytes of "old\n", a1 lands at 4, b1 at 7 and a2 at 10; without the flag b
// would start at 0 and overwrite the old entry.
TEST(PosixOpen, AppendModeWritesEveryEntryAtTheEnd) {
  testing::ScratchDir dir;
  dir.write_file("LOG", "old\n");
  std::unique_ptr<File> a;
  std::unique_ptr<File> b;
  ASSERT_TRUE(env().open(dir.file("log"), OpenMode::append, &a).ok());
  ASSERT_TRUE(env().open(dir.file("LOG"), OpenMode::append, &b).ok());
  ASSERT_TRUE(write_text(*a, "a1\n").ok());
  ASSERT_TRUE(write_text(*b, "b1\n").ok());
  ASSERT_TRUE(write_text(*a, "a2\n").ok());
  a.reset();
  b.reset();
  EXPECT_EQ(dir.read_text("LOG"), "old\na1\nb1\na2\n");
}

TEST(PosixOpen, IdentityTellsWhetherANameStillLeadsToAnOpenFile) {
  testing::ScratchDir dir;
  dir.write_file("ORQ.GET", "x");
  std::unique_ptr<File> file;
  ASSERT_TRUE(env().open(dir.file("orq.get"), OpenMode::read_only, &file).ok());
  // Filled from the open handle, whereas `named` is filled by looking the name up again; comparing
  // the two shows whether the name has been moved to another file.
  FileId held;
  FileId named;
  ASSERT_TRUE(file->identity(&held).ok());
  ASSERT_TRUE(env().identity(dir.file("ORQ.GET"), &named).ok());
  EXPECT_EQ(held, named);
  // The renamed file lives on as OLD and is still open, so its inode number cannot be given to the
  // new ORQ.GET and the two identities must differ.
  ASSERT_EQ(::rename(dir.file("ORQ.GET").c_str(), dir.file("OLD").c_str()), 0);
  dir.write_file("ORQ.GET", "y");
  ASSERT_TRUE(env().identity(dir.file("ORQ.GET"), &named).ok());
  EXPECT_FALSE(held == named);
  EXPECT_EQ(env().identity(dir.file("MISSING"), &named).error, ENOENT);
}

TEST(PosixOpen, SameFileComparesTheFilesNotTheNames) {
  testing::ScratchDir dir;
  dir.make_dir("sub");
  dir.write_file("sub/WORK.$$$", "x");
  // Same content as WORK.$$$ but a file of its own, so a comparison by bytes would wrongly call
  // them the same.
  dir.write_file("OTHER.$$$", "x");
  // A hard link is a second name for the same inode, which no comparison of resolved paths could
  // discover.
  ASSERT_EQ(::link(dir.file("sub/WORK.$$$").c_str(), dir.file("HARD.$$$").c_str()), 0);
  EXPECT_TRUE(env().same_file(dir.file("sub/WORK.$$$"), dir.path() + "/sub/../sub/work.$$$"));
  EXPECT_TRUE(env().same_file(dir.file("sub/WORK.$$$"), dir.path() + "\\HARD.$$$"));
  EXPECT_FALSE(env().same_file(dir.file("sub/WORK.$$$"), dir.file("OTHER.$$$")));
  // A name that cannot be looked up makes same_file answer false; the caller gets no separate
  // error.
  EXPECT_FALSE(env().same_file(dir.file("sub/WORK.$$$"), dir.file("MISSING.$$$")));
}

TEST(PosixOpen, ADirectoryIsNotAFile) {
  testing::ScratchDir dir;
  dir.make_dir("Sub");
  // For read_only the system's open succeeds on a directory, so the refusal has to come from a
  // check after it. The writing modes are turned down by the system with the same EISDIR.
  for (OpenMode mode : {OpenMode::read_only, OpenMode::read_write, OpenMode::open_or_create}) {
    std::unique_ptr<File> file;
    EXPECT_EQ(env().open(dir.file("SUB"), mode, &file).error, EISDIR);
  }
}

// The directory of a path is synced through its DOS-resolved directory
// part; a missing directory is an error.
TEST(PosixSyncDirectory, SyncsTheDirectoryOfThePath) {
  testing::ScratchDir dir;
  dir.make_dir("Sub");
  // TB.$01 does not exist: only the part before the last separator is resolved and opened, so the
  // final name plays no role.
  EXPECT_TRUE(env().sync_directory(dir.file("SUB/TB.$01")).ok());
  EXPECT_TRUE(env().sync_directory(dir.file("TB.$01")).ok());
  EXPECT_EQ(env().sync_directory(dir.file("NONE/TB.$01")).error, ENOENT);
  dir.write_file("plain", "x");
  EXPECT_EQ(env().sync_directory(dir.file("plain/TB.$01")).error, ENOTDIR);
}

// Lists this process's descriptors through /proc, without the one that the listing itself uses. If
// /proc cannot be read the result is empty, and the caller's check that something was added then
// fails.
std::vector<int> open_descriptors() {
  std::vector<int> fds;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return fds;
  while (const dirent* e = ::readdir(d)) {
    int fd = std::atoi(e->d_name);
    // The entries "." and ".." must be skipped by name, since atoi turns them into 0 and they
    // would pass for the standard input.
    if (e->d_name[0] != '.' && fd != ::dirfd(d)) fds.push_back(fd);
  }
  ::closedir(d);
  // The caller searches the list with binary_search, which needs ascending order.
  std::sort(fds.begin(), fds.end());
  return fds;
}

TEST(PosixOpen, DescriptorsAreClosedOnExec) {
  testing::ScratchDir dir;
  // The order matters: create_truncate makes F, which read_only then needs to find.
  for (OpenMode mode : {OpenMode::create_truncate, OpenMode::read_only, OpenMode::scratch}) {
    const std::vector<int> before = open_descriptors();
    std::unique_ptr<File> f;
    ASSERT_TRUE(env().open(dir.file("F"), mode, &f).ok());
    std::vector<int> added;
    for (int fd : open_descriptors()) {
      // Keeps only what the open added, so descriptors inherited from whoever started the tests do
      // not count.
      if (!std::binary_search(before.begin(), before.end(), fd)) added.push_back(fd);
    }
    ASSERT_FALSE(added.empty());
    for (int fd : added) {
      int flags = ::fcntl(fd, F_GETFD);
      ASSERT_GE(flags, 0);
      EXPECT_TRUE(flags & FD_CLOEXEC) << "fd " << fd;
    }
  }
}

TEST(PosixFileOps, ReadWriteSeekLengthTruncateAndClose) {
  testing::ScratchDir dir;
  std::unique_ptr<File> f;
  ASSERT_TRUE(env().open(dir.file("data"), OpenMode::create_truncate, &f).ok());
  ASSERT_TRUE(write_text(*f, "0123456789").ok());
  int64_t at = -1;
  int64_t size = -1;
  ASSERT_TRUE(f->position(&at).ok());
  ASSERT_TRUE(f->length(&size).ok());
  EXPECT_EQ(at, 10);
  EXPECT_EQ(size, 10);

  // Reading across the end of the file reports the short count, then 0.
  ASSERT_TRUE(f->seek(6).ok());
  char buf[16];
  // Preset to a value no read here can give, so a call that failed to set the count would show.
  size_t got = 99;
  // From offset 6 of 10 bytes, a request for 16 gets 4. The status stays ok, so callers must look
  // at the count to notice the end of the file.
  ASSERT_TRUE(read_exactly(*f, buf, sizeof buf, &got).ok());
  EXPECT_EQ(std::string(buf, got), "6789");
  ASSERT_TRUE(read_exactly(*f, buf, sizeof buf, &got).ok());
  EXPECT_EQ(got, 0u);

  // A negative offset is refused with EINVAL.
  EXPECT_EQ(f->seek(-1).error, EINVAL);
  ASSERT_TRUE(f->truncate(4).ok());
  ASSERT_TRUE(f->length(&size).ok());
  EXPECT_EQ(size, 4);
  EXPECT_TRUE(f->sync().ok());
  EXPECT_TRUE(f->sync_data().ok());

  ASSERT_TRUE(f->close().ok());
  size_t put = 0;
  // After close() each call has to report EBADF. Using the old number instead could reach an
  // unrelated file that was opened later and received it.
  EXPECT_EQ(f->read(buf, 1, &got).error, EBADF);
  EXPECT_EQ(f->write("x", 1, &put).error, EBADF);
  EXPECT_EQ(f->seek(0).error, EBADF);
  EXPECT_EQ(f->close().error, EBADF);
  EXPECT_EQ(dir.read_text("data"), "0123");
}

// Positioned transfers leave the position where it was; a reservation
// changes neither length nor bytes, and truncating to the length gives back
// what the writes did not use; starting the writeback changes nothing.
TEST(PosixFileOps, PositionedTransfersAndReservations) {
  testing::ScratchDir dir;
  std::unique_ptr<File> f;
  ASSERT_TRUE(env().open(dir.file("data"), OpenMode::create_truncate, &f).ok());
  ASSERT_TRUE(write_text(*f, "0123456789").ok());
  ASSERT_TRUE(f->seek(3).ok());
  // Covers offsets 8 to 11: "89" is overwritten and the file grows from 10 to 12 bytes, while the
  // position stays at the 3 set above.
  ASSERT_TRUE(write_exactly_at(*f, 8, "abcd", 4).ok());
  char buf[16];
  size_t got = 0;
  // Asks for 16 bytes at offset 6 and gets the 6 that remain before the end at 12.
  ASSERT_TRUE(read_exactly_at(*f, 6, buf, sizeof buf, &got).ok());
  EXPECT_EQ(std::string(buf, got), "67abcd");
  int64_t at = -1;
  ASSERT_TRUE(f->position(&at).ok());
  EXPECT_EQ(at, 3);

  // Space really allocated on disk, as opposed to the length: st_blocks counts units of 512 bytes
  // whatever the block size of the file system.
  auto blocks = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(dir.file("data").c_str(), &st), 0);
    return static_cast<int64_t>(st.st_blocks) * 512;
  };
  const Status reserved = f->reserve(1 << 20);
  // POSIX lets these two codes be the same number or different ones, so both are tested.
  if (reserved.error == EOPNOTSUPP || reserved.error == ENOTSUP)
    GTEST_SKIP() << "this file system cannot reserve space";
  ASSERT_TRUE(reserved.ok()) << reserved.text();
  int64_t size = -1;
  ASSERT_TRUE(f->length(&size).ok());
  EXPECT_EQ(size, 12);
  // The length is still 12, yet at least 1 MiB (1048576 bytes) is allocated, so the reservation
  // lies beyond the end of the file.
  EXPECT_GE(blocks(), 1 << 20);
  // One byte at 5000 makes the length 5001 and leaves a gap from 12 to 4999, that is 4988 bytes,
  // which must read as zeros.
  ASSERT_TRUE(write_exactly_at(*f, 5000, "z", 1).ok());
  // A hint to start writing back changes nothing either.
  EXPECT_TRUE(f->start_writeback(0, 5001).ok());
  // The length is already 5001, so no data changes; the call is needed to free the reserved blocks
  // past the end.
  ASSERT_TRUE(f->truncate(5001).ok());
  EXPECT_LT(blocks(), 1 << 20);
  f.reset();
  const std::string bytes = dir.read_text("data").value();
  EXPECT_EQ(bytes.size(), 5001u);
  EXPECT_EQ(bytes.substr(0, 12), "01234567abcd");
  EXPECT_EQ(bytes.substr(12, 4988), std::string(4988, '\0'));
}

TEST(PosixOpen, ReadOnlyHandleRefusesWritesAsAnError) {
  testing::ScratchDir dir;
  dir.write_file("ro", "abc");
  std::unique_ptr<File> f;
  ASSERT_TRUE(env().open(dir.file("ro"), OpenMode::read_only, &f).ok());
  WriteResult w = write_exactly(*f, "xyz", 3);
  EXPECT_EQ(w.status.error, EBADF);
  // A refused write and a full disk must stay distinguishable: here the status carries the error
  // and the short count stays false.
  EXPECT_FALSE(w.short_count);
  EXPECT_FALSE(w.ok());
}

TEST(PosixFind, MatchesOrdinaryFilesInByteOrder) {
  struct Case {
    std::string pattern;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"TB.$??", {"TB.$00", "tb.$1a"}},
      {"tb._??", {"TB._01", "tb._ab"}},
      {"OTHER.$??", {"OTHER.$00"}},
      {"TB.?", {}},
      {"NONE.$??", {}},
  };
  testing::ScratchDir dir;
  for (const char* f : {"TB.$00", "tb.$1a", "TB.$0", "TB.$000", "TB._01", "tb._ab", "TB.ORQ", "OTHER.$00"}) {
    dir.write_file(f, "x");
  }
  dir.make_dir("TB.$DR");  // a directory never matches
  dir.make_dir("TB._DR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Starts with an entry in it, since find_files must clear the vector, also when nothing
    // matches.
    std::vector<std::string> out{"stale"};
    ASSERT_TRUE(env().find_files(dir.path() + "/" + c.pattern, &out).ok());
    std::vector<std::string> expected;
    for (const std::string& f : c.found) expected.push_back(dir.path() + "/" + f);
    // Order is part of the result: names are sorted by byte value, so TB.$00 comes before tb.$1a.
    EXPECT_EQ(out, expected);
  }
}

TEST(PosixFind, ResolvesTheDirectoryPartAndKeepsItsSpelling) {
  testing::ScratchDir dir;
  dir.make_dir("Data");
  dir.write_file("Data/Tb._01", "x");
  std::vector<std::string> out;
  ASSERT_TRUE(env().find_files(dir.path() + "\\DATA\\TB._??", &out).ok());
  // The directory part comes back as the caller typed it, backslashes and capitals included, but
  // the file name as it stands on disk.
  EXPECT_EQ(out, std::vector<std::string>{dir.path() + "\\DATA\\Tb._01"});

  EXPECT_EQ(env().find_files(dir.path() + "/missing/TB._??", &out).error, ENOENT);
  // The vector still held the previous match, so this shows that a failed search leaves no old
  // names behind.
  EXPECT_TRUE(out.empty());
}

TEST(PosixRename, NeverReplacesAndResolvesBothNames) {
  using RenameFn = std::function<Status(const std::string&, const std::string&)>;
  struct Way {
    const char* what;
    RenameFn rename;
  };
  const Way ways[] = {
      {"env", [](const std::string& a, const std::string& b) { return env().rename(a, b); }},
      {"by link", [](const std::string& a, const std::string& b) { return rename_by_link(a, b); }},
  };
  // The fallback is called directly here, because the env would use it only where it sees fit. It
  // gets exact spellings, and both ways must report the same errors and leave both files
  // untouched.
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    testing::ScratchDir dir;
    dir.write_file("ORQ.GE$", "new");
    dir.write_file("ORQ.GET", "old");
    EXPECT_EQ(way.rename(dir.file("ORQ.GE$"), dir.file("ORQ.GET")).error, EEXIST);
    EXPECT_EQ(dir.read_text("ORQ.GE$"), "new");
    EXPECT_EQ(dir.read_text("ORQ.GET"), "old");
    EXPECT_EQ(way.rename(dir.file("ORQ.GE$"), dir.file("nope/ORQ.GET")).error, ENOENT);
    EXPECT_EQ(way.rename(dir.file("missing"), dir.file("fresh")).error, ENOENT);
  }

  // Through the env, a case variant of the target counts as existing and the
  // source is found in any case; a new name keeps its spelling.
  testing::ScratchDir dir;
  dir.write_file("orq.ge$", "new");
  dir.write_file("orq.get", "old");
  // ORQ.GET resolves to the existing orq.get, so the rename is refused although no entry has that
  // exact spelling.
  EXPECT_EQ(env().rename(dir.file("ORQ.GE$"), dir.file("ORQ.GET")).error, EEXIST);
  ASSERT_TRUE(env().rename(dir.file("ORQ.GE$"), dir.file("Orq.Bak")).ok());
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"Orq.Bak", "orq.get"}));
  EXPECT_EQ(dir.read_text("Orq.Bak"), "new");
}

// Sets or clears the append-only flag of a directory: its entries can then
// be added but not removed. False when the file system or the user cannot.
bool set_append_only(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first and only one bit is changed, so other attributes of the
  // directory survive. If the read fails, the && below keeps a made-up value from being written.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// Forces a failure halfway: the new name can be made in "to", but the old one cannot be removed
// from the append-only "from". The rename must then take the new name back, or the file would be
// left with two names.
TEST(PosixRename, ByLinkLeavesOneNameWhenTheOldOneCannotGo) {
  testing::ScratchDir dir;
  dir.make_dir("from");
  dir.make_dir("to");
  dir.write_file("from/A", "alpha");
  if (!set_append_only(dir.file("from"), true)) GTEST_SKIP() << "no append-only directories here";
  Status s = rename_by_link(dir.file("from/A"), dir.file("to/B"));
  // Cleared before the results are checked, because while the flag is set nothing can remove
  // from/A, a later cleanup included.
  set_append_only(dir.file("from"), false);
  EXPECT_EQ(s.error, EPERM);
  EXPECT_EQ(dir.read_text("from/A"), "alpha");
  EXPECT_FALSE(dir.exists("to/B"));
}

TEST(PosixRemove, RemovesACaseVariant) {
  testing::ScratchDir dir;
  dir.write_file("tb.$00", "x");
  EXPECT_TRUE(env().remove(dir.file("TB.$00")).ok());
  EXPECT_TRUE(dir.list().empty());
  EXPECT_EQ(env().remove(dir.file("TB.$00")).error, ENOENT);
}

// Sets TZ for the lifetime of the object. It leaves tzset to the code under
// test, which must notice the change by itself.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) {
    // Copied into a string at once, since the setenv that follows may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
  }
  // Puts back the old value or removes the variable, then calls tzset so that the C library does
  // not go on using the test's zone.
  ~ScopedTz() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Empty means TZ was not set at all, which differs from being set to an empty string and is
  // restored differently.
  std::optional<std::string> old_;
};

TEST(PosixStat, SizeAndLocalModificationTimeByNameAndHandle) {
  testing::ScratchDir dir;
  dir.write_file("Tb.Orq", "123456");
  struct tm when {};
  // struct tm counts years from 1900 and months from 0, so 89 and 11 mean December 1989.
  when.tm_year = 89;
  when.tm_mon = 11;
  when.tm_mday = 21;
  when.tm_hour = 21;
  when.tm_min = 15;
  when.tm_sec = 30;
  // timegm reads the fields as UTC whatever TZ says, so the stamp is the same on any machine. The
  // two entries are the access and the modification time.
  struct timespec times[2] = {{::timegm(&when), 0}, {::timegm(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("Tb.Orq").c_str(), times, 0), 0);

  struct Case {
    const char* tz;
    LocalTime expected;
  };
  // In a POSIX TZ string the number is what is added to local time to get UTC, so XYZ-3 lies ahead
  // of UTC: 21:15:30 on the 21st becomes 00:15:30 on the 22nd, which also tests the change of day.
  const Case cases[] = {
      {"UTC0", {1989, 12, 21, 21, 15, 30}},
      {"XYZ-3", {1989, 12, 22, 0, 15, 30}},  // three hours east of UTC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    // Made anew for each row without a tzset call, so the second row fails if the conversion keeps
    // using the zone of the first.
    ScopedTz tz(c.tz);
    FileStatus by_name;
    ASSERT_TRUE(env().stat(dir.file("TB.ORQ"), &by_name).ok());
    std::unique_ptr<File> f;
    ASSERT_TRUE(env().open(dir.file("TB.ORQ"), OpenMode::read_only, &f).ok());
    FileStatus by_handle;
    ASSERT_TRUE(f->status(&by_handle).ok());
    // The lookup by name and the one through the handle are separate calls that must agree on size
    // and local time.
    for (const FileStatus& st : {by_name, by_handle}) {
      EXPECT_EQ(st.size, 6);
      EXPECT_EQ(st.modified.year, c.expected.year);
      EXPECT_EQ(st.modified.month, c.expected.month);
      EXPECT_EQ(st.modified.day, c.expected.day);
      EXPECT_EQ(st.modified.hour, c.expected.hour);
      EXPECT_EQ(st.modified.minute, c.expected.minute);
      EXPECT_EQ(st.modified.second, c.expected.second);
    }
  }
  FileStatus st;
  EXPECT_EQ(env().stat(dir.file("missing"), &st).error, ENOENT);
}

TEST(PosixClock, LocalNowFollowsTzAndMonotonicNeverGoesBack) {
  ScopedTz tz("UTC0");
  time_t before = ::time(nullptr);
  LocalTime now = env().local_now();
  struct tm utc {};
  ::gmtime_r(&before, &utc);
  // The clock is read twice, so the seconds may differ; only the year and the month are compared.
  EXPECT_EQ(now.year, utc.tm_year + 1900);
  EXPECT_EQ(now.month, utc.tm_mon + 1);
  EXPECT_GE(now.month, 1);
  int64_t a = env().monotonic_ns();
  int64_t b = env().monotonic_ns();
  EXPECT_GT(a, 0);
  // Two readings in a row may be equal when the clock has not advanced between them, hence not
  // strictly greater.
  EXPECT_GE(b, a);
}

TEST(PosixProcess, EnvironmentAndExecutablePath) {
  ::setenv("ORQ_PLATFORM_TEST_VAR", "C:\\TEMP", 1);
  EXPECT_EQ(env().getenv("ORQ_PLATFORM_TEST_VAR"), std::optional<std::string>("C:\\TEMP"));
  ::unsetenv("ORQ_PLATFORM_TEST_VAR");
  EXPECT_EQ(env().getenv("ORQ_PLATFORM_TEST_VAR"), std::nullopt);

  std::string exe = env().executable_path();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  // Ties the test to the name of its own binary: building it under another name makes this check
  // fail.
  EXPECT_EQ(exe.substr(exe.find_last_of('/') + 1), "orq_platform_tests");
}

// Beyond the file-size limit a write fails like a full disk instead of the
// signal ending the program.
TEST(PosixProcess, AFileSizeLimitIsAShortWriteNotASignal) {
  testing::ScratchDir dir;
  const std::string path = dir.file("BIG");
  // The limit applies to a whole process, and an unprivileged one cannot raise the hard limit
  // again, so it is set in a child.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Must come before the write: the default action of SIGXFSZ would end the child, and the
    // parent would see a signal instead of an exit code.
    ignore_file_size_signal();
    // Soft and hard limit in bytes. Of the 300 bytes written below, 100 fit and the rest is
    // refused, which must show as a short count with written == 100.
    struct rlimit limit = {100, 100};
    // The child leaves through _exit, so it does not run the exit handlers or flush the buffers
    // copied from the test program. Codes 3 and 4 mark a failed setup, 1 a wrong result.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    std::unique_ptr<File> file;
    if (!default_env().open(path, OpenMode::create_exclusive, &file).ok()) ::_exit(4);
    const std::string bytes(300, 'x');
    const WriteResult w = write_exactly(*file, bytes.data(), bytes.size());
    ::_exit(w.short_count && w.written == 100 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PosixTerminal, NoControllingTerminalIsAnError) {
  // The child is not the leader of a process group, which setsid requires; the test process itself
  // might be one, and it also keeps its terminal this way.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A new session has no controlling terminal.
    if (::setsid() < 0) ::_exit(100);
    std::unique_ptr<File> tty;
    // Without a controlling terminal the system refuses to open /dev/tty with ENXIO, and the
    // pointer must stay null.
    Status s = default_env().open_terminal(&tty);
    ::_exit(s.error == ENXIO && tty == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace orq::platform
