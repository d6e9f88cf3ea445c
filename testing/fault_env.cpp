// FaultEnv: forwards to a base Env and fails the calls that its rules pick
// (see fault_env.h). Files opened through it are wrapped so that their calls
// are counted and can fail as well.
#include "testing/fault_env.h"

#include <cerrno>

#include "platform/dos_names.h"

namespace orq::testing {

using platform::FileId;
using platform::fold_letter;
using platform::to_system_separators;
namespace {

// Whether `path` contains `text`, both separators alike and A-Z without
// regard to case, as names are matched everywhere else.
bool path_contains(const std::string& path, const std::string& text) {
  // Both strings are normalised the same way before a plain substring search, so the text
  // "DATA\log" is found in "x/data/log.txt".
  std::string hay = to_system_separators(path);
  std::string needle = to_system_separators(text);
  for (char& c : hay) c = fold_letter(c);
  for (char& c : needle) c = fold_letter(c);
  return hay.find(needle) != std::string::npos;
}

// Wraps one open file: a counted call first asks the FaultEnv for a firing rule and reaches the
// base file only if there is none. It keeps a plain pointer to the FaultEnv, which must outlive
// it.
class FaultFile : public File {
 public:
  FaultFile(FaultEnv* env, std::string path, std::unique_ptr<File> base)
      : env_(env), path_(std::move(path)), base_(std::move(base)) {}

  Status read(void* buf, size_t n, size_t* got) override {
    *got = 0;
    // A failed read never reaches the base file, so its position does not move and the caller sees
    // zero bytes.
    if (const FaultRule* rule = env_->check(FaultOp::read, path_)) return Status::of(rule->error);
    return base_->read(buf, n, got);
  }

  Status write(const void* buf, size_t n, size_t* put) override {
    // The size is a parameter of the lambda so that faulted_write can pass on fewer bytes than the
    // caller asked for.
    return faulted_write(n, put, [&](size_t size) { return base_->write(buf, size, put); });
  }

  Status read_at(int64_t offset, void* buf, size_t n, size_t* got) override {
    *got = 0;
    if (const FaultRule* rule = env_->check(FaultOp::read, path_)) return Status::of(rule->error);
    return base_->read_at(offset, buf, n, got);
  }

  Status write_at(int64_t offset, const void* buf, size_t n, size_t* put) override {
    return faulted_write(n, put,
                         [&](size_t size) { return base_->write_at(offset, buf, size, put); });
  }

  // Only a hint: passed on, never made to fail.
  Status start_writeback(int64_t offset, int64_t size) override {
    return base_->start_writeback(offset, size);
  }

  Status reserve(int64_t size) override {
    // Returns before check, so reservations refused by a full disk are neither counted nor advance
    // a rule. Writes behave alike.
    if (disk_full_) return Status::of(ENOSPC);
    if (const FaultRule* rule = env_->check(FaultOp::reserve, path_)) {
      return Status::of(rule->error);
    }
    return base_->reserve(size);
  }

  Status seek(int64_t offset) override {
    if (const FaultRule* rule = env_->check(FaultOp::seek, path_)) return Status::of(rule->error);
    return base_->seek(offset);
  }

  Status position(int64_t* offset) override { return base_->position(offset); }

  Status length(int64_t* size) override {
    if (const FaultRule* rule = env_->check(FaultOp::length, path_)) return Status::of(rule->error);
    return base_->length(size);
  }

  // Still works on a full disk, and shrinking the file does not end that state.
  Status truncate(int64_t size) override {
    if (const FaultRule* rule = env_->check(FaultOp::truncate, path_)) {
      return Status::of(rule->error);
    }
    return base_->truncate(size);
  }

  Status sync() override {
    if (const FaultRule* rule = env_->check(FaultOp::sync, path_)) return Status::of(rule->error);
    return base_->sync();
  }

  Status sync_data() override {
    if (const FaultRule* rule = env_->check(FaultOp::sync, path_)) return Status::of(rule->error);
    return base_->sync_data();
  }

  Status try_lock_exclusive(bool* in_use) override {
    *in_use = false;
    if (const FaultRule* rule = env_->check(FaultOp::lock, path_)) return Status::of(rule->error);
    return base_->try_lock_exclusive(in_use);
  }

  Status status(FileStatus* out) override {
    // Shares its kind with FaultEnv::stat, so a query on an open file and one by path advance the
    // same rules.
    if (const FaultRule* rule = env_->check(FaultOp::stat, path_)) return Status::of(rule->error);
    return base_->status(out);
  }

  Status permissions(uint32_t* mode) override { return base_->permissions(mode); }
  Status identity(FileId* out) override { return base_->identity(out); }
  Status set_permissions(uint32_t mode) override { return base_->set_permissions(mode); }

  Status close() override {
    // The handle is gone afterwards even when the close is made to fail, as
    // with a real descriptor.
    const FaultRule* rule = env_->check(FaultOp::close, path_);
    Status closed = base_->close();
    // The rule's error replaces whatever the base close returned.
    if (rule != nullptr) return Status::of(rule->error);
    return closed;
  }

 private:
  // A write of n bytes as the rules decide: failed, made short (half of it
  // stored, then the disk is full), or passed on to `transfer` in full.
  template <typename Transfer>
  Status faulted_write(size_t n, size_t* put, Transfer transfer) {
    *put = 0;
    if (disk_full_) return Status::of(ENOSPC);
    const FaultRule* rule = env_->check(FaultOp::write, path_);
    if (rule == nullptr) return transfer(n);
    if (!rule->short_write) return Status::of(rule->error);
    // With n = 10, five bytes are stored and the call succeeds with *put = 5; the next write gets
    // ENOSPC. With n = 1 the half is 0, so the call succeeds with nothing stored and the base is
    // not called.
    disk_full_ = true;
    if (n / 2 == 0) return Status::success();
    return transfer(n / 2);
  }

  FaultEnv* env_;
  std::string path_;
  std::unique_ptr<File> base_;
  // Belongs to this handle alone and is never cleared; opening the same path again starts with
  // room.
  bool disk_full_ = false;
};

}  // namespace

FaultEnv::FaultEnv(Env& base) : EnvWrapper(base) {}
FaultEnv::~FaultEnv() = default;

// rules_ and rule_calls_ run in parallel by index, so they grow and empty together. A new rule
// counts from zero, whatever counts_ already holds.
void FaultEnv::add_rule(const FaultRule& rule) {
  rules_.push_back(rule);
  rule_calls_.push_back(0);
}

void FaultEnv::clear_rules() {
  // Leaves counts_ and fired_ as they are; reset_counts clears those.
  rules_.clear();
  rule_calls_.clear();
}

int FaultEnv::count(FaultOp op) const {
  auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

void FaultEnv::reset_counts() {
  counts_.clear();
  // The rules stay in force and start over, so a one-time rule that has already fired can fire
  // again.
  for (int& calls : rule_calls_) calls = 0;
  fired_ = false;
}

bool FaultEnv::fired() const { return fired_; }

const FaultRule* FaultEnv::check(FaultOp op, const std::string& path) {
  return check_paths(op, path, path);
}

const FaultRule* FaultEnv::check_paths(FaultOp op, const std::string& path,
                                       const std::string& other) {
  // Counted before any rule is looked at, so failed calls and runs without rules count too. A test
  // can run once without rules, read count() and then fail call 1 up to that number in turn.
  ++counts_[op];
  const FaultRule* firing = nullptr;
  for (size_t i = 0; i < rules_.size(); ++i) {
    const FaultRule& rule = rules_[i];
    if (rule.op != op) continue;
    // Either path may match, yet a rename adds only one to the rule's count.
    if (!rule.path_contains.empty() && !path_contains(path, rule.path_contains) &&
        !path_contains(other, rule.path_contains)) {
      continue;
    }
    int calls = ++rule_calls_[i];
    // With nth = 3, a one-time rule fires on call 3 alone, a persistent one on calls 3, 4, 5 and
    // so on.
    bool fires = rule.persistent ? calls >= rule.nth : calls == rule.nth;
    // The earliest added rule wins, but the loop goes on so that later rules still count this
    // call. A one-time rule that comes due on the same call as an earlier one is thereby used up.
    // The pointer refers into rules_, so it is valid only until the rules change.
    if (fires && firing == nullptr) firing = &rule;
  }
  if (firing != nullptr) fired_ = true;
  return firing;
}

Status FaultEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  // Emptied first, so a failed open leaves the caller with no file rather than an old one.
  out->reset();
  if (const FaultRule* rule = check(FaultOp::open, path)) return Status::of(rule->error);
  std::unique_ptr<File> file;
  Status s = base().open(path, mode, &file);
  if (!s.ok()) return s;
  *out = std::make_unique<FaultFile>(this, path, std::move(file));
  return s;
}

Status FaultEnv::remove(const std::string& path) {
  if (const FaultRule* rule = check(FaultOp::remove, path)) return Status::of(rule->error);
  return base().remove(path);
}

Status FaultEnv::rename(const std::string& from, const std::string& to) {
  if (const FaultRule* rule = check_paths(FaultOp::rename, from, to)) {
    return Status::of(rule->error);
  }
  return base().rename(from, to);
}

Status FaultEnv::stat(const std::string& path, FileStatus* out) {
  if (const FaultRule* rule = check(FaultOp::stat, path)) return Status::of(rule->error);
  return base().stat(path, out);
}

Status FaultEnv::find_files(const std::string& pattern, std::vector<std::string>* out) {
  out->clear();
  // The pattern itself serves as the path, so a rule's text is compared with the pattern and not
  // with the names found.
  if (const FaultRule* rule = check(FaultOp::find, pattern)) return Status::of(rule->error);
  return base().find_files(pattern, out);
}

Status FaultEnv::open_directory_lock(const std::string& path, std::unique_ptr<File>* out) {
  out->reset();
  if (const FaultRule* rule = check(FaultOp::open, path)) return Status::of(rule->error);
  std::unique_ptr<File> dir;
  Status s = base().open_directory_lock(path, &dir);
  if (!s.ok()) return s;
  *out = std::make_unique<FaultFile>(this, path, std::move(dir));
  return s;
}

Status FaultEnv::open_terminal(std::unique_ptr<File>* out) {
  out->reset();
  // Only a label for matching rules; it also stands as the path for later reads, writes and closes
  // on the terminal.
  const std::string path = "/dev/tty";
  if (const FaultRule* rule = check(FaultOp::open, path)) return Status::of(rule->error);
  std::unique_ptr<File> file;
  Status s = base().open_terminal(&file);
  if (!s.ok()) return s;
  *out = std::make_unique<FaultFile>(this, path, std::move(file));
  return s;
}

Status FaultEnv::sync_directory(const std::string& path) {
  if (const FaultRule* rule = check(FaultOp::sync_directory, path)) return Status::of(rule->error);
  return base().sync_directory(path);
}

}  // namespace orq::testing
