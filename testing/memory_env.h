// MemoryEnv: a platform::Env whose files live in memory, for tests and fuzz
// harnesses of the designer's file readers and writers (open, remove,
// rename and wildcard search; everything else is unsupported).
#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "testing/memory_file.h"

namespace orq::testing {

class MemoryEnv : public platform::Env {
 public:
  std::map<std::string, std::vector<uint8_t>> files;

  platform::Status open(const std::string& path, platform::OpenMode mode,
                        std::unique_ptr<platform::File>* out) override {
    const bool create = mode != platform::OpenMode::read_only && mode != platform::OpenMode::read_write;
    auto it = files.find(path);
    if (it == files.end() && !create) return platform::Status::of(ENOENT);
    if (mode == platform::OpenMode::create_truncate) files[path].clear();
    *out = std::make_unique<Handle>(files[path]);
    return {};
  }
  platform::Status remove(const std::string& path) override {
    return files.erase(path) == 1 ? platform::Status{} : platform::Status::of(ENOENT);
  }
  platform::Status rename(const std::string& from, const std::string& to) override {
    if (files.count(to) != 0) return platform::Status::of(EEXIST);
    auto it = files.find(from);
    if (it == files.end()) return platform::Status::of(ENOENT);
    files[to] = std::move(it->second);
    files.erase(from);
    return {};
  }
  platform::Status stat(const std::string&, platform::FileStatus*) override { return platform::Status::of(ENOSYS); }
  // Wildcard search over the files of the pattern's directory part.
  platform::Status find_files(const std::string& pattern, std::vector<std::string>* out) override {
    out->clear();
    const size_t slash = pattern.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string name = pattern.substr(dir.size());
    for (const auto& [path, bytes] : files) {
      if (path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) continue;
      const std::string rest = path.substr(dir.size());
      if (rest.find_first_of("/\\") == std::string::npos && platform::wildcard_match(name, rest)) {
        out->push_back(path);
      }
    }
    return {};
  }
  std::string resolve(const std::string& path) override { return path; }
  platform::Status identity(const std::string&, platform::FileId*) override { return platform::Status::of(ENOTSUP); }
  // One process, no other runs: every lock is granted.
  platform::Status open_directory_lock(const std::string&, std::unique_ptr<platform::File>* out) override {
    *out = std::make_unique<MemoryFile>();
    return {};
  }
  // Memory has no disk to flush to.
  platform::Status sync_directory(const std::string&) override { return {}; }
  std::optional<std::string> getenv(const std::string&) override { return std::nullopt; }
  std::string executable_path() override { return {}; }
  platform::CountryInfo country() override { return {}; }
  platform::LocalTime local_now() override { return {}; }
  int64_t monotonic_ns() override { return 0; }
  void sleep_ms(int) override {}
  platform::Status open_terminal(std::unique_ptr<platform::File>*) override { return platform::Status::of(ENXIO); }

 private:
  // A MemoryFile whose contents go back to the environment's file on every
  // write and on close.
  class Handle : public MemoryFile {
   public:
    explicit Handle(std::vector<uint8_t>& backing) : MemoryFile(backing), backing_(backing) {}
    platform::Status write(const void* buf, size_t n, size_t* put) override {
      const platform::Status s = MemoryFile::write(buf, n, put);
      backing_ = data();
      return s;
    }
    platform::Status truncate(int64_t size) override {
      const platform::Status s = MemoryFile::truncate(size);
      backing_ = data();
      return s;
    }

   private:
    std::vector<uint8_t>& backing_;
  };
};

}  // namespace orq::testing
