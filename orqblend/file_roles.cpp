// Names of the files a run reads, writes and keeps as backups.
#include "orqblend/file_roles.h"

#include "platform/dos_names.h"

namespace orq::orqblend {

// Works out the names a run uses from the kind and the typed path by string work alone; no file is
// opened or looked for. kind_of_file_name and extension_of mirror each other, so a new kind has to
// be added to both. Extensions are compared in exact case, so a name has to be upper-cased before
// the lookup: "new.mac" gives no kind.
std::optional<Kind> kind_of_file_name(const std::string& upper_name) {
  const size_t dot = upper_name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string ext = upper_name.substr(dot + 1);
  if (ext == "MAC") return Kind::keystroke_macros;
  if (ext == "MCR") return Kind::named_macros;
  if (ext == "GET") return Kind::templates;
  return std::nullopt;
}

std::string extension_of(Kind kind) {
  switch (kind) {
    case Kind::keystroke_macros: return "MAC";
    case Kind::named_macros: return "MCR";
    case Kind::templates: return "GET";
  }
  return "";
}

std::string orq_file_name(Kind kind) { return "ORQ." + extension_of(kind); }

std::string orq_backup_name(Kind kind) {
  std::string name = "ORQ   .BAK";
  // Overwrites the three blanks at positions 3 to 5, so MAC gives ORQMAC.BAK.
  name.replace(3, 3, extension_of(kind));
  return name;
}

std::string supplemental_backup_name(const std::string& upper_name) {
  const size_t dot = upper_name.rfind('.');
  return upper_name.substr(0, dot == std::string::npos ? upper_name.size() : dot + 1) + "BAK";
}

std::string supplemental_backup_path(const std::string& typed_path) {
  const std::string directory = directory_part(typed_path);
  // For sub/new.mcr the directory is sub/ and the backup name sub/new.BAK; the part after the
  // directory becomes NEW.BAK, which gives sub/NEW.BAK.
  return directory + platform::upper_case(supplemental_backup_name(typed_path).substr(directory.size()));
}

std::string directory_part(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string intermediate_file_path(Operation operation, const std::string& typed_supplemental) {
  if (operation != Operation::copy) return INTERMEDIATE_FILE_NAME;
  return directory_part(typed_supplemental) + INTERMEDIATE_FILE_NAME;
}

}  // namespace orq::orqblend
