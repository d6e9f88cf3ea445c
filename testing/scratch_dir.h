// ScratchDir: a fresh directory for one test (mkdtemp under $TMPDIR or
// /tmp), removed with everything in it when the object is destroyed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orq::testing {

// Creates or replaces the file at `path` with `bytes`; aborts the test
// process on failure.
void write_bytes_to(const std::string& path, std::span<const uint8_t> bytes);

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Absolute path of the directory, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string file(std::string_view name) const;

  // Creates or replaces a file (name may contain "/" for subdirectories that
  // exist); aborts the test process on failure.
  void write_file(std::string_view name, std::span<const uint8_t> bytes) const;
  void write_file(std::string_view name, std::string_view text) const;
  // Creates a subdirectory (and its parents).
  void make_dir(std::string_view name) const;
  // The file's bytes; std::nullopt when it cannot be read.
  std::optional<std::vector<uint8_t>> read_file(std::string_view name) const;
  std::optional<std::string> read_text(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Names of the entries of the directory (not recursive), in byte order.
  std::vector<std::string> list() const;

 private:
  std::string path_;
};

}  // namespace orq::testing
