// ScratchDir: a private directory per test, created with mkdtemp and
// removed recursively on destruction.
#include "testing/scratch_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace orq::testing {
namespace {

// Each ScratchDir settles path_ once in its constructor, and the named-file calls build on it
// through file(), so tests pass names relative to the directory. Both write_file overloads end in
// write_bytes_to, and read_text is read_file with its bytes copied into a string. Failures to
// create or write end the process here, as a test cannot go on without its input, while failed
// reads come back as nullopt for the test to check.
[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "ScratchDir: %s\n", what.c_str());
  std::abort();
}

}  // namespace

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset; otherwise the directory would be made directly
  // under "/".
  std::string base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  std::string templ = base + "/orq-test-XXXXXX";
  // mkdtemp replaces the X's in templ itself, so afterwards templ holds the real name.
  if (mkdtemp(templ.data()) == nullptr) die("mkdtemp failed under " + base);
  std::error_code ec;
  // Symbolic links in the base are resolved so that path() matches paths the system reports; if
  // that fails, the unresolved name serves.
  path_ = std::filesystem::canonical(templ, ec).string();
  if (ec) path_ = templ;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Make every entry writable first so that tests may leave read-only files
  // or directories behind.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code ignored;
    // permissions() follows links, so without this test a link could change the mode of a file
    // outside the directory.
    if (!it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void write_bytes_to(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close(), because buffered bytes may fail to reach the file only then.
  if (!out) die("cannot write " + path);
}

void ScratchDir::write_file(std::string_view name, std::span<const uint8_t> bytes) const {
  write_bytes_to(file(name), bytes);
}

void ScratchDir::write_file(std::string_view name, std::string_view text) const {
  write_file(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ScratchDir::make_dir(std::string_view name) const {
  std::error_code ec;
  std::filesystem::create_directories(file(name), ec);
  if (ec) die("cannot create directory " + file(name));
}

std::optional<std::vector<uint8_t>> ScratchDir::read_file(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  if (!in) return std::nullopt;
  // In blocks rather than byte by byte: tests compare files of megabytes.
  std::vector<uint8_t> bytes;
  std::array<char, 65536> block;
  // The last, partly filled block makes read() fail, yet gcount() still counts its bytes: a
  // 70000-byte file arrives as 65536 and then 4464.
  while (in.read(block.data(), block.size()) || in.gcount() > 0) {
    bytes.insert(bytes.end(), block.begin(), block.begin() + in.gcount());
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::string> ScratchDir::read_text(std::string_view name) const {
  auto bytes = read_file(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool ScratchDir::exists(std::string_view name) const {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link exists.
  return std::filesystem::symlink_status(file(name), ec).type() !=
         std::filesystem::file_type::not_found && !ec;
}

std::vector<std::string> ScratchDir::list() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace orq::testing
