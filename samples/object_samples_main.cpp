// Writes the bundled object file samples into a directory:
//   orq_object_samples <dir>
// ORQ.MAC and NEW.MAC (keystroke macro sets, one set in both), ORQ.MCR and
// NEW.MCR (named macros, one name in both), ORQ.GET and NEW.GET (templates:
// LETTER in ORQ.GET, MEMO and another LETTER in NEW.GET).
#include <cstdio>
#include <string>

#include "gdn/designer/designer_fixture.h"
#include "testing/object_fixture.h"

namespace {

using orq::gdn::BodyBuilder;
using orq::gdn::named_field;
using orq::testing::extended_key;
using orq::testing::KeyDef;
using orq::testing::ObjectFileBuilder;

// F1 to F10 are the extended keys 60 to 69.
constexpr uint16_t F2 = extended_key(61);
constexpr uint16_t F5 = extended_key(64);
constexpr uint16_t F7 = extended_key(66);

std::vector<uint16_t> keys_of(const std::string& text) {
  return std::vector<uint16_t>(text.begin(), text.end());
}

// A template of a title line and one field per label, each on its own row.
std::vector<uint8_t> form(const std::string& title, const std::vector<std::string>& labels) {
  BodyBuilder body;
  const auto last_row = static_cast<uint8_t>(2 + 2 * labels.size());
  body.extent(0, 1, last_row, 40).text_line(0, 1, title);
  for (size_t i = 0; i < labels.size(); ++i) {
    const auto row = static_cast<uint8_t>(2 + 2 * i);
    body.text_line(row, 1, labels[i] + ":");
    orq::gdn::FileField field = named_field(labels[i], row, static_cast<uint8_t>(labels[i].size() + 3));
    field.right = static_cast<uint8_t>(field.left + 19);
    body.field(field);
  }
  return body.end().bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  ObjectFileBuilder()
      .add_set("EDITING", {KeyDef{F2, keys_of("Yours sincerely")}, KeyDef{F5, keys_of("Dear ")}})
      .write_to(dir + "ORQ.MAC");
  ObjectFileBuilder()
      .add_set("EDITING", {KeyDef{F7, keys_of("Kind regards")}})
      .add_set("REVIEW", {KeyDef{F2, keys_of("Checked")}})
      .write_to(dir + "NEW.MAC");
  ObjectFileBuilder()
      .add("GREETING", "Dear colleague,")
      .add("SIGNATURE", "J. Smith, archive")
      .write_to(dir + "ORQ.MCR");
  ObjectFileBuilder()
      .add("SIGNATURE", "J. Smith, records office")
      .add("DATELINE", "Filed on:")
      .write_to(dir + "NEW.MCR");
  ObjectFileBuilder().add("LETTER", form("Letter", {"TO", "SUBJECT"})).write_to(dir + "ORQ.GET");
  ObjectFileBuilder()
      .add("MEMO", form("Memo", {"FROM", "TOPIC", "DUE"}))
      .add("LETTER", form("Letter (new layout)", {"TO", "SUBJECT", "REF"}))
      .write_to(dir + "NEW.GET");
  return 0;
}
