// What guards the replacement of the base file: the replace lock, which a
// run waits for (saying so) and gives up on through the base file's failure
// path with nothing changed, and the checks that the names still lead to
// the files the run read and wrote when another program that takes no lock
// replaces one of them during the merge.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"
#include "platform/replace_lock.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::CANCEL;
using test::obj;

// An Env whose clock moves only when the program sleeps, so that a wait of
// any length passes at once; `on_sleep` is told the number of each sleep.
class SleeplessEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int64_t monotonic_ns() override { return now_ns_; }
  void sleep_ms(int ms) override {
    now_ns_ += static_cast<int64_t>(ms) * 1000000;
    if (on_sleep) on_sleep(++sleeps_);
  }
  int64_t slept_ms() const { return now_ns_ / 1000000; }
  std::function<void(int)> on_sleep;

 private:
  int64_t now_ns_ = 0;
  int sleeps_ = 0;
};

// The lock as another run holds it: on the directory of the current one.
std::unique_ptr<platform::File> hold_replace_lock(const BlendDir& d) {
  std::unique_ptr<platform::File> lock;
  EXPECT_TRUE(platform::lock_for_replace(platform::default_env(), d.dir().file("ORQ.MCR"), 0, nullptr, &lock).ok());
  return lock;
}

void write_inputs(const BlendDir& d) {
  d.write("ORQ.MCR", test::file_of({obj("A", "orq a"), obj("B", "orq b")}));
  d.write("NEW.MCR", test::file_of({obj("A", "new a"), obj("C", "new c")}));
}

TEST(ReplaceLock, ARunThatWaitsTooLongGivesUpWithNothingChanged) {
  const std::string in_use = "In use by another program\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"NEW.MCR", "-s"},
       "Waiting for another program to finish with ORQ.MCR ...\n"
       "Error: ORQ.MCR not found in current drive/directory.\n" +
           in_use + CANCEL + "\n"},
      {{"new.mcr", "-c", "-o", "A"},
       "Waiting for another program to finish with NEW.MCR ...\n"
       "Error: Could not create NEW.MCR\n" +
           in_use + CANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    BlendDir d;
    write_inputs(d);
    const test::Snapshot before = d.snapshot();
    const std::unique_ptr<platform::File> held = hold_replace_lock(d);
    SleeplessEnv env(platform::default_env());
    const test::RunResult r = d.run(c.args, &env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_GE(env.slept_ms(), platform::REPLACE_LOCK_WAIT_MS);
    EXPECT_EQ(d.snapshot(), before);
  }
}

TEST(ReplaceLock, ARunThatGetsTheLockWithinTheWaitMerges) {
  BlendDir d;
  write_inputs(d);
  std::unique_ptr<platform::File> held = hold_replace_lock(d);
  SleeplessEnv env(platform::default_env());
  env.on_sleep = [&held](int n) {
    if (n == 3) held.reset();  // the other run ends
  };
  const test::RunResult r = d.run({"NEW.MCR", "-s"}, &env);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Waiting for another program to finish with ORQ.MCR ...\n");
  EXPECT_EQ(r.out.rfind(test::COMPLETED, 0), 0u);
  EXPECT_EQ(d.read("ORQ.MCR"), test::file_of({obj("A", "new a"), obj("B", "orq b"), obj("C", "new c")}));
  EXPECT_EQ(d.read("ORQMCR.BAK"), test::file_of({obj("A", "orq a"), obj("B", "orq b")}));
}

TEST(ReplaceLock, AListingNeitherTakesNorWaitsForTheLock) {
  BlendDir d;
  write_inputs(d);
  const std::unique_ptr<platform::File> held = hold_replace_lock(d);
  SleeplessEnv env(platform::default_env());
  const test::RunResult r = d.run({"NEW.MCR", "-l"}, &env);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "\nContents of named macro file NEW.MCR\n\n\tA\n\tC\n"
            "\nContents of named macro file ORQ.MCR\n\n\tA\n\tB\n");
  EXPECT_EQ(env.slept_ms(), 0);
}

// A File that forwards every call and runs `on_write` before its first
// write.
class WatchedFile : public platform::File {
 public:
  WatchedFile(std::unique_ptr<platform::File> base, std::function<void()> on_write)
      : base_(std::move(base)), on_write_(std::move(on_write)) {}
  platform::Status read(void* buf, size_t n, size_t* got) override { return base_->read(buf, n, got); }
  platform::Status write(const void* buf, size_t n, size_t* put) override {
    if (on_write_) std::exchange(on_write_, nullptr)();
    return base_->write(buf, n, put);
  }
  platform::Status seek(int64_t offset) override { return base_->seek(offset); }
  platform::Status position(int64_t* offset) override { return base_->position(offset); }
  platform::Status length(int64_t* size) override { return base_->length(size); }
  platform::Status truncate(int64_t size) override { return base_->truncate(size); }
  platform::Status sync() override { return base_->sync(); }
  platform::Status try_lock_exclusive(bool* in_use) override { return base_->try_lock_exclusive(in_use); }
  platform::Status status(platform::FileStatus* out) override { return base_->status(out); }
  platform::Status identity(platform::FileId* out) override { return base_->identity(out); }
  platform::Status close() override { return base_->close(); }
  platform::Status permissions(uint32_t* mode) override { return base_->permissions(mode); }
  platform::Status set_permissions(uint32_t mode) override { return base_->set_permissions(mode); }

 private:
  std::unique_ptr<platform::File> base_;
  std::function<void()> on_write_;
};

// When another program, one that takes no lock, replaces a file by rename.
enum class Moment {
  merge_begins,  // the merged file's first write: the base file is open
  first_rename,  // just after the base file was moved to its backup name
};

// An Env through which such a program acts once at the chosen moment.
class InterferingEnv : public platform::EnvWrapper {
 public:
  InterferingEnv(platform::Env& base, Moment moment, std::function<void()> act)
      : EnvWrapper(base), moment_(moment), act_(std::move(act)) {}

  platform::Status open(const std::string& path, platform::OpenMode mode,
                        std::unique_ptr<platform::File>* out) override {
    platform::Status s = EnvWrapper::open(path, mode, out);
    if (s.ok() && moment_ == Moment::merge_begins && path == "ORQBLEND.$$$") {
      *out = std::make_unique<WatchedFile>(std::move(*out), [this] { act_once(); });
    }
    return s;
  }
  platform::Status rename(const std::string& from, const std::string& to) override {
    platform::Status s = EnvWrapper::rename(from, to);
    if (moment_ == Moment::first_rename) act_once();
    return s;
  }
  bool acted() const { return acted_; }

 private:
  void act_once() {
    if (acted_) return;
    acted_ = true;
    act_();
  }

  Moment moment_;
  std::function<void()> act_;
  bool acted_ = false;
};

TEST(ReplaceGuard, AFileAnotherProgramPutInPlaceIsNeverMovedOrRemoved) {
  const std::vector<uint8_t> orq = test::file_of({obj("A", "orq a"), obj("A*", "taken")});
  const std::vector<uint8_t> foreign = test::file_of({obj("F", "someone else's")});
  const std::vector<uint8_t> merged = test::file_of({obj("A", "new a"), obj("A*", "taken")});
  const std::string c = CANCEL;
  const struct {
    const char* title;
    std::vector<std::string> args;
    std::string replaced;   // the name another program replaces
    Moment moment;
    int status;
    std::string err;
    test::Snapshot after;   // besides NEW.MCR, unchanged
  } cases[] = {
      {"the ORQ file, before the renames",
       {"NEW.MCR", "-s"},
       "ORQ.MCR",
       Moment::merge_begins,
       1,
       "Error: Could not create ORQMCR.BAK\n" + c + "\n",
       {{"ORQ.MCR", foreign}, {"ORQBLEND.$$$", merged}}},
      {"the merged file, before the renames",
       {"NEW.MCR", "-s"},
       "ORQBLEND.$$$",
       Moment::merge_begins,
       1,
       "Error: Could not create ORQ.MCR\n" + c,
       {{"ORQ.MCR", orq}, {"ORQBLEND.$$$", foreign}}},
      {"the merged file, between the renames",
       {"NEW.MCR", "-s"},
       "ORQBLEND.$$$",
       Moment::first_rename,
       1,
       "Error: Could not create ORQ.MCR - use ORQMCR.BAK\n" + c,
       {{"ORQMCR.BAK", orq}, {"ORQBLEND.$$$", foreign}}},
      {"the merged file of a cancelled merge, before it is removed",
       {"NEW.MCR"},
       "ORQBLEND.$$$",
       Moment::merge_begins,
       1,
       c,
       {{"ORQ.MCR", orq}, {"ORQBLEND.$$$", foreign}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    BlendDir d;
    d.write("ORQ.MCR", orq);
    const std::vector<uint8_t> supplemental = test::file_of({obj("A", "new a")});
    d.write("NEW.MCR", supplemental);
    InterferingEnv env(platform::default_env(), k.moment, [&d, &k, &foreign] {
      d.write("FOREIGN.TMP", foreign);
      std::filesystem::rename(d.dir().file("FOREIGN.TMP"), d.dir().file(k.replaced));
    });
    const test::RunResult r = d.run(k.args, &env);
    ASSERT_TRUE(env.acted());
    EXPECT_EQ(r.status, k.status);
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(r.out.find("successfully"), std::string::npos);
    test::Snapshot expected = k.after;
    expected["NEW.MCR"] = supplemental;
    EXPECT_EQ(d.snapshot(), expected);
  }
}

}  // namespace
}  // namespace orq::orqblend
