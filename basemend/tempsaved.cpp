// Reading the tempsaved texts into the tempsaved key tree and the number
// map, and rewriting a tempsaved file with a new version.
#include "basemend/tempsaved.h"

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "basemend/entry_file.h"
#include "basemend/header_check.h"
#include "basemend/journaled_file.h"
#include "basemend/names.h"
#include "basemend/text_record.h"
#include "platform/file.h"

namespace orq::basemend {

uint32_t extension_field(std::string_view extension) {
  uint32_t field = 0;
  for (size_t i = 0; i < 3 && i < extension.size(); ++i)
    field |= static_cast<uint32_t>(static_cast<uint8_t>(extension[i])) << (8 * i);
  return field;
}

std::string extension_of_field(uint32_t field) {
  std::string extension;
  for (int i = 0; i < 3; ++i) {
    const char c = static_cast<char>((field >> (8 * i)) & 0xFF);
    if (c == '\0') break;
    extension += c;
  }
  return extension;
}

namespace {

// The extension of a name found by the search: what follows its last ".".
std::string extension_of_name(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Reads one tempsaved file; *summary is left empty when the file holds only
// its header.
MaybeError read_one(const TempsavedPlace& place, const RunName& name,
                    std::optional<RecordSummary>* summary) {
  std::unique_ptr<platform::File> file;
  if (platform::Status s = place.env->open(name.path, platform::OpenMode::read_only, &file);
      !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_CANNOT_READ_TEMPSAVED});
  formats::ReferenceHeader reference = place.reference;
  const HeaderExpectation expected{1, 1, true, TEXT_CANNOT_READ_TEMPSAVED};
  if (MaybeError e = check_header(*file, name.shown, expected, reference)) return e;
  std::vector<uint8_t> bytes(TEMPSAVED_READ_SIZE);
  size_t got = 0;
  if (platform::Status s = platform::read_exactly(*file, bytes.data(), bytes.size(), &got); !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_CANNOT_READ_TEMPSAVED});
  (void)file->close();
  if (got == 0) return std::nullopt;
  // The first byte stands for the record's 0xFE; the header is parsed from
  // the version marker field after it.
  *summary = parse_record_header(std::span<const uint8_t>(bytes.data(), got), 1, 0);
  return std::nullopt;
}

// A tempsaved file that will be rewritten must open for writing the way the
// rewrite opens it: never through a symbolic link, a regular file, writable.
// Nothing is written here.
MaybeError check_rewritable(const TempsavedPlace& place, const RunName& name,
                            std::vector<RewrittenTempsaved>* rewritten) {
  std::unique_ptr<platform::File> file;
  const platform::Status s =
      place.env->open(name.path, platform::OpenMode::read_write_nofollow, &file);
  if (!s.ok()) return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TEMPSAVED});
  if (rewritten != nullptr) {
    RewrittenTempsaved entry{name, std::nullopt};
    if (platform::FileId id; file->identity(&id).ok()) entry.id = id;
    rewritten->push_back(entry);
  }
  (void)file->close();
  return std::nullopt;
}

// Opens a tempsaved file for its rewrite while the journal is on: the file
// as it is, never through a symbolic link, then cut through the journal,
// which records its old bytes first.
MaybeError open_journaled(const TempsavedPlace& place, const RunName& name,
                          std::unique_ptr<platform::File>* out) {
  const auto number = place.journal_files.find(name.path);
  if (number == place.journal_files.end()) return textbase_error();
  std::unique_ptr<platform::File> file;
  if (platform::Status s = place.env->open(name.path, platform::OpenMode::read_write_nofollow, &file);
      !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TEMPSAVED});
  auto journaled = std::make_unique<JournaledFile>(std::move(file));
  journaled->journal_to(place.capture, number->second);
  if (platform::Status s = journaled->truncate(0); !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_DISK_FULL});
  *out = std::move(journaled);
  return std::nullopt;
}

}  // namespace

MaybeError read_tempsaved_texts(const TempsavedPlace& place, WorkFile& work,
                                const RootTable& supplemental_tree, NumberMap& map,
                                std::optional<RootTable>* tree, uint32_t* claimed_end,
                                std::vector<RewrittenTempsaved>* rewritten) {
  tree->reset();
  *claimed_end = 0;
  std::vector<std::string> found;
  const RunName pattern = name_with_extension(place.base, TEMPSAVED_PATTERN_EXTENSION);
  if (platform::Status s = place.env->find_files(pattern.path, &found); !s.ok())
    return fatal_with_reason(pattern.shown, s, {TEXT_CANNOT_READ_TEMPSAVED});
  // Case variants of the base path (projects._01 beside PROJECTS._01) are
  // found with the same extension; the name is opened once.
  std::set<std::string> extensions_read;
  for (const std::string& found_name : found) {
    const std::string extension = extension_of_name(found_name);
    if (!extensions_read.insert(extension).second) continue;
    const RunName name = name_with_extension(place.base, extension);
    std::optional<RecordSummary> summary;
    if (MaybeError e = read_one(place, name, &summary)) return e;
    if (!summary) continue;
    std::optional<Node> supplemental;
    if (MaybeError e = find_node(work, supplemental_tree, summary->key, &supplemental)) return e;
    if (!supplemental) continue;
    // The text will be written under this number: one the text index
    // cannot hold must stop the run before anything is written.
    if (summary->number > MAX_TEXT_NUMBER) return textbase_error();
    if (MaybeError e = check_rewritable(place, name, rewritten)) return e;
    map.set(supplemental->number, summary->number);
    if (summary->number >= *claimed_end) *claimed_end = summary->number + 1u;
    Node node;
    node.number = summary->number;
    node.key = summary->key;
    node.stamp = summary->stamp;
    node.start = extension_field(extension);
    node.length = 0;
    if (!*tree) tree->emplace();
    if (MaybeError e = insert_node(work, **tree, node)) return e;
  }
  return std::nullopt;
}

MaybeError rewrite_tempsaved(const TempsavedPlace& place, const Node& node,
                             std::span<const uint8_t> record) {
  const RunName name = name_with_extension(place.base, extension_of_field(node.start));
  std::unique_ptr<platform::File> file;
  if (place.capture != nullptr) {
    if (MaybeError e = open_journaled(place, name, &file)) return e;
  } else if (platform::Status s =
                 place.env->open(name.path, platform::OpenMode::create_truncate, &file);
             !s.ok()) {
    // create_truncate never follows a symbolic link: one put in the file's
    // place during the update is refused here, not written through.
    return fatal_with_reason(name.shown, s, {TEXT_CANNOT_OPEN_TEMPSAVED});
  }
  if (MaybeError e = write_header(*file, name.shown, place.reference)) return e;
  const platform::WriteResult w = platform::write_exactly(*file, record.data(), record.size());
  if (w.short_count) return disk_full_error();
  if (!w.status.ok()) return fatal_with_reason(name.shown, w.status, {TEXT_DISK_FULL});
  // Stored before the marker that guards the update can be deleted.
  if (platform::Status s = file->sync(); !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_DISK_FULL});
  if (platform::Status s = file->close(); !s.ok())
    return fatal_with_reason(name.shown, s, {TEXT_DISK_FULL});
  return std::nullopt;
}

}  // namespace orq::basemend
