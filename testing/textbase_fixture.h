// Builds consistent textbases for tests from a few lines of C++: the seven
// files of a target textbase (text file, keyword file, keyword lists, text
// index, keyword list index, both free-space files, all with the same
// 18-byte header name and generation), a supplemental textbase
// (BASEMEND.ORQ) and tempsaved text files (extension _??).
//
//   TextbaseBuilder target("PROJECTS");
//   target.generation(7)
//       .add_text({.key1 = 0x1001, .number = 6, .body = "First text",
//                  .keywords = std::vector<std::string>{"alpha", "!beta"}})
//       .add_text({.key1 = 0x1002, .number = 7, .body = "See also",
//                  .references = {{'R', 6}}});
//   target.write(dir.path());                  // PROJECTS.ORQ ... PROJECTS.FKY
//   TextbaseBuilder("PROJECTS").generation(3)
//       .add_text({.key1 = 0x1001, .number = 2, .stamp = later, .body = "New"})
//       .write_supplemental(dir.path());       // BASEMEND.ORQ
//
// Layout of the text file: the header, then for each text in the order
// added: optional zero gap (listed as free in FTX), its previous version
// (marker 0x92) when it has one, then its current version (0x72); every
// record is followed by its terminator and three zero bytes, as the updater
// writes them. The index files hold one entry per text number up to the
// highest one (or index_entries(), if larger); the keyword file holds every
// keyword in its lookup form ("!" dropped, first letter a-z upper-cased)
// in order of first use.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/memory_file.h"

namespace orq::testing {

// Day, month, year (0-63), hour, minute, second of a time stamp field.
struct Stamp {
  uint8_t day = 1;
  uint8_t month = 1;
  uint8_t year = 20;
  uint8_t hour = 12;
  uint8_t minute = 0;
  uint8_t second = 0;
};

// A reference field, embedded in the body as a field group of its own.
struct Reference {
  uint8_t tag = 'R';       // 0x22 ("), 'R', 'T' or 'd'
  uint16_t number = 0;     // the text referred to
  uint16_t qualifier = 0;  // written for 'T' and 'd' only
};

struct TextSpec {
  uint32_t key1 = 0;
  uint32_t key2 = 0;
  uint16_t number = 0;
  std::optional<Stamp> stamp = Stamp{};  // nullopt: no time stamp field
  std::string body;                      // must hold no zero byte
  // The keyword field's strings as stored ("!" prefixes kept); nullopt:
  // the header has no keyword field.
  std::optional<std::vector<std::string>> keywords;
  std::vector<Reference> references;  // field groups after the body, in order
  bool short_key = false;             // key as the 4-byte field 0x34 (key2 ignored)
  // A previous version (marker 0x92) with this body, laid before the current.
  std::optional<std::string> previous_body;
};

// The record of a text from its 0xFE up to, not including, its terminator:
// 0xFE, marker and number, key, stamp, keyword field, 0xFF, body, groups.
std::vector<uint8_t> encode_text_record(const TextSpec& text, uint8_t marker = 0x72);
// The lookup form of a keyword: one leading "!" dropped, first letter a-z
// upper-cased.
std::string keyword_lookup_form_of(std::string_view stored);
// Day, month and year of a stamp as the text index stores them.
uint16_t stamp_date_word(const Stamp& stamp);

struct TextPlacement {
  uint32_t offset = 0;  // of the current version's 0xFE
  uint32_t length = 0;  // offset of its terminator minus offset
  uint32_t previous_offset = 0;
  uint32_t previous_length = 0;
};

// The files of a built textbase, by extension ("ORQ", "KEY", "TKY", "TIX",
// "TPT", "FTX", "FKY"), with where each text landed; tests may change bytes
// before writing.
struct TextbaseFiles {
  std::string name;
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<uint16_t, TextPlacement> placement;      // by text number
  std::map<std::string, uint32_t> keyword_numbers;  // by lookup form
};

inline constexpr const char* TEXTBASE_EXTENSIONS[] = {"ORQ", "KEY", "TKY", "TIX",
                                                      "TPT", "FTX", "FKY"};

class TextbaseBuilder {
 public:
  explicit TextbaseBuilder(std::string name);

  TextbaseBuilder& generation(uint32_t generation);
  TextbaseBuilder& spare(uint8_t spare);  // header byte 13
  TextbaseBuilder& add_text(const TextSpec& text);
  // A keyword in the keyword file that no text uses (in call order among
  // the texts' keywords).
  TextbaseBuilder& add_keyword(std::string_view keyword);
  // Zero bytes in the text file before the next text added, listed in FTX.
  TextbaseBuilder& free_gap(uint32_t bytes);
  // Zero bytes at the end of the keyword list file, listed in FKY (after
  // the entries of list_free_entry).
  TextbaseBuilder& list_free_gap(uint32_t bytes);
  // Further raw entries of the free-space files.
  TextbaseBuilder& text_free_entry(uint32_t offset, uint32_t length);
  TextbaseBuilder& list_free_entry(uint32_t offset, uint32_t length);
  // The index files hold at least this many entries.
  TextbaseBuilder& index_entries(uint16_t count);

  TextbaseFiles build() const;
  // Writes <dir>/<NAME>.<EXT> for the seven files; aborts on failure.
  void write(const std::string& dir) const;
  // The text file's bytes: the supplemental textbase has the same form.
  std::vector<uint8_t> text_file() const;
  // Writes the text file as <dir>/BASEMEND.ORQ; aborts on failure.
  void write_supplemental(const std::string& dir) const;
  // A tempsaved text file: header with version bytes 1, 1, then the record
  // without its terminator.
  std::vector<uint8_t> tempsaved_file(const TextSpec& text) const;
  // Writes it as <dir>/<NAME>.<extension>; aborts on failure.
  void write_tempsaved(const std::string& dir, std::string_view extension,
                       const TextSpec& text) const;

  const std::string& name() const { return name_; }

 private:
  struct Item {
    enum Kind { text, keyword, gap } kind = text;
    TextSpec spec;
    std::string keyword_text;
    uint32_t gap_bytes = 0;
  };
  std::string name_;
  uint32_t generation_ = 1;
  uint8_t spare_ = 0;
  uint16_t index_entries_ = 0;
  std::vector<Item> items_;
  std::vector<std::pair<uint32_t, uint32_t>> text_free_;
  std::vector<std::pair<uint32_t, uint32_t>> list_free_;
  uint32_t list_gap_ = 0;
};

// The seven files of a built textbase as in-memory files, for tests of
// file-level code that need no directory.
struct MemoryTextbase {
  std::map<std::string, std::unique_ptr<MemoryFile>> files;  // by extension

  MemoryFile& file(const std::string& extension) { return *files.at(extension); }
  const std::vector<uint8_t>& bytes(const std::string& extension) const {
    return files.at(extension)->data();
  }
};

MemoryTextbase memory_textbase(const TextbaseFiles& files);

// Writes the files of `files` as <dir>/<files.name>.<EXT>; aborts on failure.
void write_textbase_files(const std::string& dir, const TextbaseFiles& files);
// Writes bytes to a path, creating or replacing the file; aborts on failure.
void write_fixture_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace orq::testing
