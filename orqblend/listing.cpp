// The listing of one object file.
#include "orqblend/listing.h"

#include <vector>

#include "orqblend/key_names.h"
#include "orqblend/set_reader.h"

namespace orq::orqblend {

namespace {

// Prints a title, then the object names or, for keystroke macro files, each set with the keys it
// binds. The whole directory is read before any name goes out, so a damaged container yields the
// title alone, while a malformed set ends the listing after the sets before it.
const char* title_of(Kind kind) {
  switch (kind) {
    case Kind::keystroke_macros: return "keyboard macro file";
    case Kind::named_macros: return "named macro file";
    case Kind::templates: return "guided-entry template file";
  }
  return "";
}

}  // namespace

formats::ObjectIoResult list_object_file(platform::File& in, Kind kind, const std::string& file_name,
                                         std::ostream& out) {
  out << "\nContents of " << title_of(kind) << ' ' << file_name << "\n\n";
  std::vector<formats::ObjectEntry> directory;
  formats::ObjectIoResult r = formats::read_object_directory(in, &directory);
  if (!r.ok()) return r;
  if (directory.empty()) {
    out << "\tFile is empty\n";
    return r;
  }
  KeySet set;
  for (const formats::ObjectEntry& entry : directory) {
    if (kind != Kind::keystroke_macros) {
      out << '\t' << entry.name << '\n';
      continue;
    }
    out << "\tSet: " << entry.name << '\n';
    // The set's name is already printed when its body is read, so a malformed set still shows its
    // heading.
    r = read_set(entry, in, &set);
    if (!r.ok()) return r;
    for (const formats::KeyDefinition& def : set.definitions)
      out << "\t    Key: " << key_name(def.key) << '\n';
  }
  return r;
}

}  // namespace orq::orqblend
