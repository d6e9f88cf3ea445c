// The names a run works with: the kind told by the supplemental file's
// extension, the ORQ file of that kind, the backup names and the place of
// the intermediate file.
#pragma once

#include <optional>
#include <string>

#include "orqblend/run_settings.h"

namespace orq::orqblend {

inline constexpr const char* INTERMEDIATE_FILE_NAME = "ORQBLEND.$$$";

// The kind given by what follows the last full stop: exactly "MAC", "MCR"
// or "GET"; nothing for any other extension or no full stop at all.
std::optional<Kind> kind_of_file_name(const std::string& upper_name);

// "MAC", "MCR" or "GET".
std::string extension_of(Kind kind);

// "ORQ.MAC", "ORQ.MCR" or "ORQ.GET" in the current directory.
std::string orq_file_name(Kind kind);

// The ORQ file's backup: "ORQMAC.BAK", "ORQMCR.BAK" or "ORQGET.BAK".
std::string orq_backup_name(Kind kind);

// The supplemental file's backup: its name, path included, with what follows
// the last full stop replaced by "BAK".
std::string supplemental_backup_name(const std::string& upper_name);

// Where that backup is made, from the supplemental file's path as typed: in
// the directory as typed, under the upper-cased name messages show.
std::string supplemental_backup_path(const std::string& typed_path);

// Directory part of a path, through its last "/" or "\" (empty for none).
std::string directory_part(const std::string& path);

// The intermediate file is built beside the file it will replace, so that
// the final rename never has to cross file systems: in the current
// directory, or beside the supplemental file (its path as typed) under copy.
std::string intermediate_file_path(Operation operation, const std::string& typed_supplemental);

}  // namespace orq::orqblend
