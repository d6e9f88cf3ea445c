// Reading a textbase and the files beside it into memory.
#include "orqtb/textbase_image.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>

#include "basemend/in_progress.h"
#include "basemend/names.h"
#include "basemend/tempsaved.h"
#include "platform/dos_names.h"

namespace orq::orqtb {

namespace {

// Offsets in the files are 32 bits; a longer file cannot be a textbase file.
constexpr int64_t MAX_FILE_SIZE = UINT32_MAX;

std::optional<ReadFailure> failure(const std::string& name, const platform::Status& status) {
  return ReadFailure{name, status.text()};
}

std::optional<ReadFailure> read_whole(platform::File& file, const std::string& name,
                                      std::vector<uint8_t>* bytes) {
  int64_t size = 0;
  if (platform::Status s = file.length(&size); !s.ok()) return failure(name, s);
  if (size > MAX_FILE_SIZE) return ReadFailure{name, "File too large (more than 4 GiB)"};
  bytes->assign(static_cast<size_t>(size), 0);
  size_t got = 0;
  platform::Status s = file.seek(0);
  if (s.ok()) s = platform::read_exactly(file, bytes->data(), bytes->size(), &got);
  if (!s.ok()) return failure(name, s);
  // A file that shrank while it was read is taken as far as it went.
  bytes->resize(got);
  return std::nullopt;
}

std::optional<ReadFailure> find(platform::Env& env, const basemend::RunName& base,
                                const char* extension, std::vector<std::string>* found) {
  const basemend::RunName pattern = basemend::name_with_extension(base, extension);
  found->clear();
  if (platform::Status s = env.find_files(pattern.path, found); !s.ok())
    return failure(pattern.path, s);
  return std::nullopt;
}

}  // namespace

std::string shown_name(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return platform::upper_case(separator == std::string::npos ? path : path.substr(separator + 1));
}

std::optional<ReadFailure> read_image_file(platform::Env& env, const std::string& path,
                                           ImageFile* file) {
  file->name = shown_name(path);
  std::unique_ptr<platform::File> handle;
  if (platform::Status s = env.open(path, platform::OpenMode::read_only, &handle); !s.ok())
    return failure(path, s);
  std::optional<ReadFailure> result = read_whole(*handle, path, &file->bytes);
  (void)handle->close();
  return result;
}

std::optional<ReadFailure> read_textbase_image(platform::Env& env, const std::string& argument,
                                               TextbaseImage* image) {
  const basemend::RunName base = basemend::base_path(basemend::typed_name(argument));
  image->textbase = shown_name(base.path);
  std::set<std::string> leftovers;
  std::vector<std::string> found;
  if (auto f = find(env, base, basemend::LEFTOVER_PATTERN_EXTENSION, &found)) return f;
  for (const std::string& name : found) leftovers.insert(shown_name(name));

  for (int k = 0; k < basemend::TEXTBASE_FILE_COUNT; ++k) {
    const std::string path =
        basemend::name_with_extension(base.path, basemend::TEXTBASE_FILE_KINDS[k].extension);
    if (auto f = read_image_file(env, path, &image->files[k])) return f;
  }

  if (auto f = find(env, base, basemend::LEFTOVER_PATTERN_EXTENSION, &found)) return f;
  for (const std::string& name : found) leftovers.insert(shown_name(name));
  image->leftovers.assign(leftovers.begin(), leftovers.end());
  image->marker_name = image->textbase + "." + basemend::MARKER_EXTENSION;
  image->marker_present = leftovers.count(image->marker_name) != 0;

  // The lock file is only looked at, never opened: an open handle is
  // harmless, but a lock of any kind would make BASEMEND see the textbase
  // as in use.
  const std::string lock_path = basemend::name_with_extension(base.path, basemend::LOCK_EXTENSION);
  image->lock_name = shown_name(lock_path);
  platform::FileStatus lock_status;
  image->lock_present = env.stat(lock_path, &lock_status).ok();
  image->lock_size = image->lock_present ? lock_status.size : 0;

  if (auto f = find(env, base, basemend::TEMPSAVED_PATTERN_EXTENSION, &found)) return f;
  std::set<std::string> tempsaved_read;
  for (const std::string& path : found) {
    // Case variants of one name are one file to the platform's matching.
    if (!tempsaved_read.insert(shown_name(path)).second) continue;
    ImageFile file;
    if (auto f = read_image_file(env, path, &file)) return f;
    image->tempsaved.push_back(std::move(file));
  }
  return std::nullopt;
}

}  // namespace orq::orqtb
