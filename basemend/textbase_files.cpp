// Opening the target textbase and the supplemental textbase.
#include "basemend/textbase_files.h"

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "basemend/buffered_file.h"
#include "basemend/header_check.h"
#include "basemend/journaled_file.h"
#include "basemend/names.h"
#include "platform/dos_names.h"
#include "platform/scratch_file.h"

namespace orq::basemend {

// Opens, flushes and closes the files of an update run. The lock is taken first, then the data
// files are opened in the order of this table, whose rows are indexed by TextbaseFile and must
// keep the order of that enum. Each handle moves into TargetTextbase only after its header has
// passed, so a failed opening leaves the lock and the earlier files there for
// close_target_textbase to release. The supplemental textbase is checked against a reference
// header, so it is opened after the target. An empty MaybeError means success throughout.
const std::array<TextbaseFileKind, TEXTBASE_FILE_COUNT> TEXTBASE_FILE_KINDS = {{
    {"ORQ", 2, 0},
    {"KEY", 1, 1},
    {"TKY", 1, 1},
    {"TIX", 1, 1},
    {"TPT", 1, 1},
    {"FTX", 2, 0},
    {"FKY", 2, 0},
}};

namespace {
const char* const TEXT_CANNOT_OPEN_TARGET = "Cannot open target textbase file";
const char* const TEXT_CANNOT_OPEN_SUPPLEMENTAL = "Cannot open supplemental textbase";

RunError in_use_error(const RunName& argument) {
  RunError error;
  error.out_text = "The textbase " + argument.shown +
                   " is in use by another person.\n"
                   "Try again when nobody is accessing the textbase.\n";
  return error;
}

// The final component of a path.
std::string file_name_of(const std::string& path) { return path.substr(directory_prefix(path).size()); }

// Whether the lock file `other` belongs to the textbase whose text file is
// `text_file`: its own base path with the text file's extension leads to
// that same file.
bool locks_same_textbase(platform::Env& env, const std::string& other, const platform::FileId& text_file) {
  platform::FileId id;
  const std::string other_text = name_with_extension(base_path(other), TEXTBASE_FILE_KINDS[TEXT_FILE].extension);
  return env.identity(other_text, &id).ok() && id == text_file;
}

// A run that typed the name in another case locks a lock file of its own
// spelling when one exists (tb.OR% beside TB.OR%, made by two runs that
// started together, or copied in), and both runs would change the same
// textbase at once. So after taking its own lock a run probes every other
// spelling that belongs to the same textbase: one that another run holds
// means the textbase is in use. Each run locks its own file before it
// probes, so of two such runs at least one finds the other. A search that
// fails cannot show that there is no other holder and refuses the run.
MaybeError refuse_other_holders(platform::Env& env, const RunName& argument, const RunName& name,
                                platform::File& own, const TargetTextbase& target) {
  platform::FileId text_file;
  const RunName text_name = name_with_extension(target.base, TEXTBASE_FILE_KINDS[TEXT_FILE].extension);
  // Without a text file the opening sequence stops at it anyway.
  if (!env.identity(text_name.path, &text_file).ok()) return std::nullopt;
  std::vector<std::string> found;
  if (platform::Status s = env.find_files(name.path, &found); !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TARGET});
  for (const std::string& other : found) {
    // The search takes "?" for any character; only spellings of the name count.
    if (!platform::same_name_ignoring_case(file_name_of(other), file_name_of(name.path))) continue;
    if (platform::names_file(env, other, own) || !locks_same_textbase(env, other, text_file)) continue;
    std::unique_ptr<platform::File> probe;
    if (!env.open(other, platform::OpenMode::read_only, &probe).ok()) continue;
    bool in_use = false;
    if (probe->try_lock_exclusive(&in_use).ok() && in_use) return in_use_error(argument);
  }
  return std::nullopt;
}

}  // namespace

MaybeError lock_textbase(platform::Env& env, const RunName& argument, TargetTextbase& target) {
  const RunName name = name_with_extension(target.base, LOCK_EXTENSION);
  std::unique_ptr<platform::File> lock;
  platform::Status s = env.open(name.path, platform::OpenMode::open_or_create, &lock);
  if (!s.ok()) return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TARGET});
  bool in_use = false;
  s = lock->try_lock_exclusive(&in_use);
  if (!s.ok()) return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TARGET});
  if (in_use) return in_use_error(argument);
  if (MaybeError e = refuse_other_holders(env, argument, name, *lock, target)) return e;
  target.lock = std::move(lock);
  return std::nullopt;
}

MaybeError open_textbase_files(platform::Env& env, const RunName& argument,
                               TargetTextbase& target) {
  target.base = base_path(argument);
  target.reference = formats::ReferenceHeader{};
  if (MaybeError e = lock_textbase(env, argument, target)) return e;
  for (int k = 0; k < TEXTBASE_FILE_COUNT; ++k) {
    const TextbaseFileKind& kind = TEXTBASE_FILE_KINDS[k];
    const RunName name = name_with_extension(target.base, kind.extension);
    std::unique_ptr<platform::File> file;
    if (platform::Status s = env.open(name.path, platform::OpenMode::read_write, &file); !s.ok())
      return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TARGET});
    const HeaderExpectation expected{kind.version_high, kind.version_low, true,
                                     TEXT_CANNOT_OPEN_TARGET};
    if (MaybeError e = check_header(*file, name.shown, expected, target.reference)) return e;
    target.files[k] = std::move(file);
    target.names[k] = name;
  }
  return std::nullopt;
}

bool all_different_files(TargetTextbase& target, platform::File& supplemental,
                         const std::vector<platform::FileId>& others) {
  std::vector<platform::FileId> ids = others;
  auto add = [&](platform::File& file) {
    platform::FileId id;
    if (file.identity(&id).ok()) ids.push_back(id);
  };
  for (const std::unique_ptr<platform::File>& file : target.files) {
    if (file) add(*file);
  }
  add(supplemental);
  for (size_t i = 0; i < ids.size(); ++i) {
    for (size_t j = i + 1; j < ids.size(); ++j) {
      if (ids[i] == ids[j]) return false;
    }
  }
  return true;
}

MaybeError buffer_target_files(TargetTextbase& target) {
  for (std::unique_ptr<platform::File>& file : target.files) {
    int64_t length = 0;
    if (!file->length(&length).ok()) return textbase_error();
    file = std::make_unique<BufferedFile>(std::move(file), length, read_block_for(length));
  }
  return std::nullopt;
}

void prepare_target_files_for_journal(TargetTextbase& target) {
  for (std::unique_ptr<platform::File>& file : target.files) {
    if (dynamic_cast<BufferedFile*>(file.get()) == nullptr)
      file = std::make_unique<JournaledFile>(std::move(file));
  }
}

std::string name_on_disk(platform::Env& env, const std::string& path) {
  return file_name_of(env.resolve(path));
}

MaybeError journal_target_files(platform::Env& env, TargetTextbase& target, UndoCapture& capture) {
  for (int k = 0; k < TEXTBASE_FILE_COUNT; ++k) {
    platform::File& file = target.file(static_cast<TextbaseFile>(k));
    int64_t length = 0;
    if (!file.length(&length).ok()) return textbase_error();
    const uint8_t number = capture.add_file(name_on_disk(env, target.names[k].path), length);
    if (auto* buffered = dynamic_cast<BufferedFile*>(&file)) {
      buffered->journal_to(&capture, number);
    } else if (auto* journaled = dynamic_cast<JournaledFile*>(&file)) {
      journaled->journal_to(&capture, number);
    } else {
      return textbase_error();
    }
  }
  return std::nullopt;
}

MaybeError flush_target_files(TargetTextbase& target, UndoCapture* capture) {
  if (capture != nullptr) {
    for (std::unique_ptr<platform::File>& file : target.files) {
      auto* buffered = dynamic_cast<BufferedFile*>(file.get());
      if (buffered != nullptr && !buffered->protect_held().ok()) return disk_full_error();
    }
    if (!capture->make_durable().ok()) return disk_full_error();
  }
  for (std::unique_ptr<platform::File>& file : target.files) {
    auto* buffered = dynamic_cast<BufferedFile*>(file.get());
    if (buffered != nullptr && !buffered->flush().ok()) return disk_full_error();
  }
  return std::nullopt;
}

void discard_target_files(TargetTextbase& target) {
  for (std::unique_ptr<platform::File>& file : target.files) {
    if (auto* buffered = dynamic_cast<BufferedFile*>(file.get())) buffered->discard();
  }
}

MaybeError sync_target_textbase(TargetTextbase& target) {
  for (int k = 0; k < TEXTBASE_FILE_COUNT; ++k) {
    if (!target.files[k]) continue;
    if (platform::Status s = target.files[k]->sync(); !s.ok())
      return fatal_with_reason(target.names[k].shown, s, {TEXT_DISK_FULL});
  }
  return std::nullopt;
}

void close_target_textbase(TargetTextbase& target) {
  for (std::unique_ptr<platform::File>& file : target.files) {
    if (file) file->close();
    file.reset();
  }
}

void unlock_textbase(TargetTextbase& target) {
  if (target.lock) target.lock->close();
  target.lock.reset();
}

MaybeError open_supplemental(platform::Env& env, const std::string& program_path,
                             formats::ReferenceHeader& reference,
                             std::unique_ptr<platform::File>* out) {
  std::unique_ptr<platform::File> file;
  platform::Status s = env.open(SUPPLEMENTAL_NAME, platform::OpenMode::read_only, &file);
  if (!s.ok() && s.error != ENOENT)
    return fatal_with_reason(SUPPLEMENTAL_NAME, s, {TEXT_CANNOT_OPEN_SUPPLEMENTAL});
  if (!s.ok() && !program_path.empty()) {
    const std::string name = in_directory_of(program_path, SUPPLEMENTAL_NAME);
    s = env.open(name, platform::OpenMode::read_only, &file);
    if (!s.ok() && s.error != ENOENT)
      return fatal_with_reason(platform::upper_case(name), s, {TEXT_CANNOT_OPEN_SUPPLEMENTAL});
  }
  if (!s.ok()) return fatal_error({"supplemental file ", SUPPLEMENTAL_NAME, " not found"});
  const HeaderExpectation expected{2, 0, false, TEXT_CANNOT_OPEN_SUPPLEMENTAL};
  if (MaybeError e = check_header(*file, SUPPLEMENTAL_NAME, expected, reference)) return e;
  *out = std::move(file);
  return std::nullopt;
}

}  // namespace orq::basemend
