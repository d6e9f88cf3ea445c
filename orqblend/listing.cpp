// The listing of one object file.
#include "orqblend/listing.h"

#include <string>
#include <string_view>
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

// The listing's text, handed to the stream in large pieces, and all of it
// before the listing returns, so that what reaches the stream, and in which
// order against the error stream, is what line-by-line printing gave.
class ListingText {
 public:
  explicit ListingText(std::ostream& out) : out_(out) { text_.reserve(PIECE + 512); }
  ~ListingText() { hand_over(); }
  ListingText(const ListingText&) = delete;
  ListingText& operator=(const ListingText&) = delete;

  void line(std::string_view indent, std::string_view text) {
    text_ += indent;
    text_ += text;
    text_ += '\n';
    if (text_.size() >= PIECE) hand_over();
  }

 private:
  static constexpr size_t PIECE = 64 * 1024;

  void hand_over() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  std::ostream& out_;
  std::string text_;
};

}  // namespace

formats::ObjectIoResult list_object_file(platform::File& in, Kind kind, const std::string& file_name,
                                         std::ostream& out) {
  out << "\nContents of " << title_of(kind) << ' ' << file_name << "\n\n";
  formats::BlockReader reader(in);
  std::vector<formats::ObjectEntry> directory;
  formats::ObjectIoResult r = formats::read_object_directory(reader, &directory);
  if (!r.ok()) return r;
  if (directory.empty()) {
    out << "\tFile is empty\n";
    return r;
  }
  ListingText text(out);
  KeySet set;
  for (const formats::ObjectEntry& entry : directory) {
    if (kind != Kind::keystroke_macros) {
      text.line("\t", entry.name);
      continue;
    }
    text.line("\tSet: ", entry.name);
    r = read_set(entry, reader, &set);
    if (!r.ok()) return r;
    for (const formats::KeyDefinition& def : set.definitions) text.line("\t    Key: ", key_name(def.key));
  }
  return r;
}

}  // namespace orq::orqblend
