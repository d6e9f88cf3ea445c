// What orqtb reads of a textbase: the bytes of its seven files and of the
// files beside them (lock file, in-progress marker, leftover work, tempsaved
// texts), each read once, whole, read only and without any lock, so that
// orqtb never counts as "in use" for BASEMEND.
//
// Names are handled as BASEMEND handles them: the argument as typed, its
// extension dropped (PROJECTS, projects.orq and PROJECTS.TIX name the same
// textbase), "/" and "\" both separators, each file opened as typed and
// matched without regard to case by the platform, which refuses a name that
// matches several case variants. Names are shown upper-cased and without
// their directory ("SAMPLE.TIX"), so that listings do not depend on where
// the textbase lies.
//
// The $?? search runs before and after the seven files are read: a marker
// (<base>.$00) seen either time means an update was running or did not
// finish, and what was read may not fit together.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "basemend/textbase_files.h"
#include "platform/env.h"

namespace orq::orqtb {

struct ImageFile {
  std::string name;  // shown: upper-cased, without the directory
  std::vector<uint8_t> bytes;
};

struct TextbaseImage {
  std::string textbase;  // the base name shown, e.g. "SAMPLE"
  // By basemend::TextbaseFile (TEXT_FILE ... KEYWORD_LIST_FREE_FILE).
  std::array<ImageFile, basemend::TEXTBASE_FILE_COUNT> files;
  std::string lock_name;
  bool lock_present = false;
  int64_t lock_size = 0;
  std::string marker_name;
  bool marker_present = false;
  // Every <base>.$?? seen by either search (the marker included), shown
  // names in byte order.
  std::vector<std::string> leftovers;
  // Every <base>._??, in byte order of the name.
  std::vector<ImageFile> tempsaved;

  const ImageFile& file(basemend::TextbaseFile which) const { return files[which]; }
};

// Why nothing can be shown: the file concerned (as typed) and the reason.
struct ReadFailure {
  std::string name;
  std::string reason;
};

std::optional<ReadFailure> read_textbase_image(platform::Env& env, const std::string& argument,
                                               TextbaseImage* image);

// One file read whole (a supplemental textbase), opened as typed.
std::optional<ReadFailure> read_image_file(platform::Env& env, const std::string& path,
                                           ImageFile* file);

// The final component of a path, upper-cased.
std::string shown_name(const std::string& path);

}  // namespace orq::orqtb
