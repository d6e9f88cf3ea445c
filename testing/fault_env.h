// FaultEnv: an Env that forwards to another and makes chosen calls fail, so
// that every error path of every program can be driven in a test (modelled on
// storage engines' fault-injecting environments). It holds only its fault
// rules; the test overrides of the environment, clock and terminal are
// TestEnv's (testing/test_env.h), which a FaultEnv can wrap. Calls are counted per
// operation kind across all files opened through it; a rule fires on the
// n-th call (1-based) of its kind, optionally only for paths that contain a
// given text, once or from then on. Each rule counts the calls it applies
// to; a path text matches without regard to the case of A-Z and with "/" and
// "\" alike. Calls on the terminal count as opens of "/dev/tty". A file's position calls are not
// counted. A positioned read or write (read_at, write_at) counts as one read or write; a
// reservation of disk space (reserve) is a kind of its own; a request to start writing back
// (start_writeback, a hint) is passed on and not counted. A data-only sync
// (sync_data) counts as a sync; the sync of a directory (sync_directory) is
// a kind of its own, on the path it was given.
//
// A short write stores fewer bytes than asked (half, rounded down) and puts
// the file in a "disk full" state in which every further write stores
// nothing and fails with ENOSPC, and every reservation fails with ENOSPC.
#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/env.h"

namespace orq::testing {

using platform::Env;
using platform::EnvWrapper;
using platform::File;
using platform::FileStatus;
using platform::OpenMode;
using platform::Status;

enum class FaultOp {
  open, read, write, seek, sync, lock, stat, close, remove, rename, find, length, truncate, reserve,
  sync_directory
};

struct FaultRule {
  FaultOp op = FaultOp::write;
  int nth = 1;               // fires on the n-th counted call
  int error = 5;             // errno to fail with (EIO by default)
  bool short_write = false;  // op == write: make the write short instead of failing
  bool persistent = false;   // keep failing every later call of this kind
  std::string path_contains; // only calls on paths containing this text count
};

// Shorthands for the usual rules: the n-th call of a kind fails with `error`;
// the n-th write is made short.
inline FaultRule fail_nth(FaultOp op, int nth, int error, std::string path_contains = {}) {
  FaultRule rule;
  rule.op = op;
  rule.nth = nth;
  rule.error = error;
  rule.path_contains = std::move(path_contains);
  return rule;
}

inline FaultRule short_write_nth(int nth, std::string path_contains = {}) {
  FaultRule rule = fail_nth(FaultOp::write, nth, ENOSPC, std::move(path_contains));
  rule.short_write = true;
  return rule;
}

class FaultEnv : public EnvWrapper {
 public:
  explicit FaultEnv(Env& base);
  ~FaultEnv() override;

  void add_rule(const FaultRule& rule);
  void clear_rules();
  // Calls of each kind made so far (for loops that try every call site).
  int count(FaultOp op) const;
  void reset_counts();
  // Whether any rule has fired since the last reset.
  bool fired() const;

  Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  Status remove(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status stat(const std::string& path, FileStatus* out) override;
  Status find_files(const std::string& pattern, std::vector<std::string>* out) override;
  // A directory lock counts as an open of the directory's path and its
  // lock calls as locks.
  Status open_directory_lock(const std::string& path, std::unique_ptr<File>* out) override;
  Status open_terminal(std::unique_ptr<File>* out) override;
  Status sync_directory(const std::string& path) override;

  // Used by the files it hands out: counts the call and returns the rule
  // that fires for it, or nullptr.
  const FaultRule* check(FaultOp op, const std::string& path);

 private:
  // As check, for a call that names two paths (rename): a rule's text may be
  // in either.
  const FaultRule* check_paths(FaultOp op, const std::string& path, const std::string& other);

  std::vector<FaultRule> rules_;
  std::vector<int> rule_calls_;  // calls counted by each rule so far
  std::map<FaultOp, int> counts_;
  bool fired_ = false;
};

}  // namespace orq::testing
