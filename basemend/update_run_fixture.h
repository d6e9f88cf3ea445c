// Test support for whole update runs in a scratch directory: the target
// textbase "projects" in <dir>/tb, the program's place (and so that of
// BASEMEND.ORQ) in <dir>/prog, TEMP at <dir>/tmp/, a fault-injecting
// environment, and snapshots of every file beside the textbase. After every
// run that ends with exit code 0 the target must pass orqtb's checker.
#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "basemend/basemend_main.h"
#include "basemend/record_scanner.h"
#include "basemend/text_buffers.h"
#include "basemend/names.h"
#include "orqtb/textbase_check.h"
#include "orqtb/textbase_image.h"
#include "platform/dos_names.h"
#include "testing/fault_env.h"
#include "testing/test_env.h"
#include "testing/memory_file.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend::test_support {

// Every file of a directory by name, with its bytes.
using DirectoryBytes = std::map<std::string, std::vector<uint8_t>>;

inline DirectoryBytes directory_bytes(const orq::testing::ScratchDir& dir, const std::string& sub) {
  DirectoryBytes files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file(sub), ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    files[name] = dir.read_file(sub + "/" + name).value_or(std::vector<uint8_t>{});
  }
  return files;
}

inline orq::testing::TextSpec text(uint32_t key, uint16_t number, orq::testing::Stamp stamp,
                                   std::string body) {
  orq::testing::TextSpec spec;
  spec.key1 = key;
  spec.number = number;
  spec.stamp = stamp;
  spec.body = std::move(body);
  return spec;
}

inline const orq::testing::Stamp OLD{1, 2, 20, 10, 0, 0};
inline const orq::testing::Stamp NEW{3, 4, 21, 11, 30, 0};

struct UpdateDir {
  orq::testing::ScratchDir dir;
  testing::TestEnv settings{platform::default_env()};  // TEMP, the program's path, the country
  testing::FaultEnv env{settings};
  std::string out;
  std::string err;

  UpdateDir() {
    dir.make_dir("tb");
    dir.make_dir("prog");
    dir.make_dir("tmp");
    settings.set_executable_path(dir.file("prog/basemend"));
    settings.set_env("TEMP", dir.file("tmp/"));
  }
  // Given in lower case: every name the program shows is upper-cased.
  std::string argument() const { return dir.file("tb/projects"); }
  std::string shown_base() const { return platform::upper_case(argument()); }
  // A file the run creates beside the textbase (lock file, marker) takes
  // the argument's spelling; the fixture's own files are PROJECTS.*.
  static std::string created(const std::string& extension) { return "projects." + extension; }

  void target(const orq::testing::TextbaseBuilder& builder) const { builder.write(dir.file("tb")); }
  void supplemental(const orq::testing::TextbaseBuilder& builder) const {
    builder.write_supplemental(dir.file("prog"));
  }

  int run(const std::vector<std::string>& args,
          TextBufferAllocator& buffers = default_text_buffer_allocator()) {
    std::ostringstream o, e;
    const int code = basemend_main(env, args, o, e, buffers);
    out = o.str();
    err = e.str();
    if (code == 0 && args.size() == 1) expect_checks_clean(args[0]);
    return code;
  }
  // A completed update leaves a textbase in which the checker finds nothing
  // wrong: the checker and the updater prove each other. Only a marker or
  // journal that the run reported it could not delete may stay.
  void expect_checks_clean(const std::string& textbase) const {
    orqtb::TextbaseImage image;
    const auto failure = orqtb::read_textbase_image(platform::default_env(), textbase, &image);
    ASSERT_FALSE(failure) << failure->name << ": " << failure->reason;
    // A marker or journal that could not be removed is reported with the
    // command that clears it.
    const bool leftover_reported = err.find("run: orqtb recover ") != std::string::npos;
    for (const orqtb::Violation& v : orqtb::check_textbase(image)) {
      if (leftover_reported && v.file.find(".$0") != std::string::npos) continue;
      ADD_FAILURE() << "after the update: " << orqtb::violation_line(v);
    }
  }
  int run() { return run({argument()}); }
  int run(TextBufferAllocator& buffers) { return run({argument()}, buffers); }

  // Every file beside the textbase: the seven, the lock file, the marker,
  // tempsaved texts, the log.
  DirectoryBytes files() const { return directory_bytes(dir, "tb"); }
  // The seven textbase files by extension.
  DirectoryBytes seven_files() const {
    DirectoryBytes set;
    for (const char* ext : {"ORQ", "KEY", "TKY", "TIX", "TPT", "FTX", "FKY"})
      set[ext] = dir.read_file(std::string("tb/PROJECTS.") + ext).value_or(std::vector<uint8_t>{});
    return set;
  }
};

// The current records of a text file by key part 1.
inline std::map<uint32_t, RecordSummary> records_by_key(const std::vector<uint8_t>& text_file) {
  orq::testing::MemoryFile file(text_file);
  file.seek(18);
  std::map<uint32_t, RecordSummary> records;
  std::ostringstream ignored;
  uint32_t count = 0;
  EXPECT_FALSE(scan_text_file(
      file, ScanSource{"x", "x", "x"}, ignored,
      [&](const RecordSummary& s) -> MaybeError {
        records[s.key.part1] = s;
        return std::nullopt;
      },
      &count));
  return records;
}

}  // namespace orq::basemend::test_support
