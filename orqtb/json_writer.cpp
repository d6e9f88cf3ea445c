// The JSON form of the dump.
#include "orqtb/json_writer.h"

namespace orq::orqtb {

namespace {

// Renders a Document tree by appending to one string that is passed down the recursion. write
// picks the form by kind and hands containers to write_array and write_object, which call write
// again for their children with the indentation raised by two. Keys and texts both go through
// json_text, so the same escaping covers them.
constexpr char HEX[] = "0123456789abcdef";

void write(std::string& out, const Document& d, int indent);

void newline(std::string& out, int indent) {
  out += '\n';
  out.append(static_cast<size_t>(indent), ' ');
}

void write_array(std::string& out, const Document& d, int indent) {
  // Empty containers stay on one line; the code below would put a line break between the brackets.
  if (d.elements().empty()) {
    out += "[]";
    return;
  }
  out += '[';
  bool first = true;
  for (const Document& element : d.elements()) {
    // The comma goes before each element but the first, so none trails the last one, which JSON
    // forbids.
    if (!first) out += ',';
    first = false;
    newline(out, indent + 2);
    write(out, element, indent + 2);
  }
  newline(out, indent);
  out += ']';
}

void write_object(std::string& out, const Document& d, int indent) {
  if (d.keys().empty()) {
    out += "{}";
    return;
  }
  out += '{';
  bool first = true;
  for (size_t i = 0; i < d.keys().size(); ++i) {
    if (!first) out += ',';
    first = false;
    newline(out, indent + 2);
    out += json_text(d.keys()[i]);
    out += ": ";
    write(out, d.values()[i], indent + 2);
  }
  newline(out, indent);
  out += '}';
}

void write(std::string& out, const Document& d, int indent) {
  switch (d.kind()) {
    case Document::Kind::none:
      out += "null";
      return;
    case Document::Kind::boolean:
      out += d.flag() ? "true" : "false";
      return;
    case Document::Kind::number:
      out += std::to_string(d.value());
      return;
    case Document::Kind::text:
      out += json_text(d.bytes());
      return;
    case Document::Kind::array:
      write_array(out, d, indent);
      return;
    case Document::Kind::object:
      write_object(out, d, indent);
      return;
  }
}

}  // namespace

std::string json_text(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // char may be signed. Without the cast, byte 0xFA could be negative, and its shift would give
    // a wrong index into HEX.
    const auto byte = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\u00";
      out += HEX[byte >> 4];
      out += HEX[byte & 0x0F];
    }
  }
  return out + "\"";
}

std::string write_json(const Document& document) {
  std::string out;
  write(out, document, 0);
  return out + "\n";
}

}  // namespace orq::orqtb
