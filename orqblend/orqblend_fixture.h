// Helpers for ORQBLEND's tests: a scratch directory that is the current
// directory while a test runs, in-process runs of orqblend_main with their
// output captured, and snapshots of every file in the directory.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/byte_order.h"
#include "orqblend/orqblend_main.h"
#include "orqblend/usage.h"
#include "platform/env.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::orqblend::test {

struct RunResult {
  int status = -1;
  std::string out;  // standard output after the banner
  std::string err;
};

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

inline std::string banner_text() {
  std::ostringstream s;
  print_banner(s);
  return s.str();
}

// A scratch directory made the current directory for the fixture's life.
class BlendDir {
 public:
  BlendDir() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir_.path().c_str()) != 0) std::abort();
    old_cwd_ = cwd;
  }
  ~BlendDir() {
    if (chdir(old_cwd_.c_str()) != 0) std::abort();
  }
  BlendDir(const BlendDir&) = delete;
  BlendDir& operator=(const BlendDir&) = delete;

  const testing::ScratchDir& dir() const { return dir_; }

  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    dir_.write_file(name, bytes);
  }
  std::vector<uint8_t> read(const std::string& name) const {
    return dir_.read_file(name).value_or(std::vector<uint8_t>{});
  }
  bool exists(const std::string& name) const { return dir_.exists(name); }
  void remove(const std::string& name) const { std::filesystem::remove(dir_.file(name)); }

  Snapshot snapshot() const {
    Snapshot s;
    for (const std::string& name : dir_.list()) {
      if (!std::filesystem::is_regular_file(dir_.file(name))) continue;
      if (auto bytes = dir_.read_file(name)) s[name] = *bytes;
    }
    return s;
  }

  // Runs the program in-process; the banner must open the standard output.
  RunResult run(const std::vector<std::string>& args, platform::Env* env = nullptr) const {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.status = orqblend_main(env ? *env : platform::default_env(), args, out, err);
    r.out = out.str();
    r.err = err.str();
    const std::string banner = banner_text();
    EXPECT_EQ(r.out.substr(0, banner.size()), banner);
    if (r.out.compare(0, banner.size(), banner) == 0) r.out.erase(0, banner.size());
    return r;
  }

 private:
  testing::ScratchDir dir_;
  std::string old_cwd_;
};

// A list of named objects, to build files and expected results from.
struct Obj {
  std::string name;
  std::vector<uint8_t> body;
};

inline Obj obj(const std::string& name, const std::string& body) {
  return {name, testing::body_of(body)};
}

inline Obj set(const std::string& name, const std::vector<testing::KeyDef>& defs) {
  return {name, testing::set_body(defs)};
}

inline std::vector<uint8_t> file_of(const std::vector<Obj>& objects) {
  testing::ObjectFileBuilder b;
  for (const Obj& o : objects) b.add(o.name, o.body);
  return b.bytes();
}

// A pair of object files in the current directory and the command line run
// on them, for tests that repeat one run under many injected failures.
struct Scenario {
  const char* title;
  std::string orq_name;
  std::vector<Obj> orq;
  std::string supplemental;
  std::vector<Obj> supplemental_objects;
  std::vector<std::string> args;
  std::string base;    // the file a merge replaces; empty for a listing
  std::string backup;  // its backup name
};

// One object with the given length words and as many name and body bytes as
// given, whatever the words say (damaged objects).
inline std::vector<uint8_t> raw_object(uint16_t name_field, const std::string& name_bytes,
                                       uint16_t body_length, size_t body_bytes) {
  std::vector<uint8_t> raw;
  formats::put_u16(raw, name_field);
  raw.insert(raw.end(), name_bytes.begin(), name_bytes.end());
  formats::put_u16(raw, body_length);
  raw.insert(raw.end(), body_bytes, 'b');
  return raw;
}

// A-Z for a-z, as the program shows the supplemental file name.
inline std::string upper_for_test(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

inline const char* CANCEL = "\nMerge operation cancelled.\n";
inline const char* COMPLETED = "Merge operation successfully completed.\n\n";

}  // namespace orq::orqblend::test
