// The readable form of the dump.
#include "orqtb/listing_writer.h"

#include <algorithm>

#include "orqtb/quoting.h"

namespace orq::orqtb {

namespace {

// Lays out a Document as indented lines, using one line wherever the content is flat.
// write_listing starts write_members at the root, which calls write_member for each key; that
// chooses between a scalar, the inline form and nested lines, and goes back to write_members for
// nested objects. Indentation travels down as strings, so no state is kept between calls.
std::string scalar(const Document& d) {
  switch (d.kind()) {
    case Document::Kind::boolean:
      return d.flag() ? "yes" : "no";
    case Document::Kind::number:
      return std::to_string(d.value());
    case Document::Kind::text:
      return quote_bytes(d.bytes());
    default:
      return "none";
  }
}

// True for an empty container as well, so an empty array takes the inline path and prints "none".
bool all_scalar(const Document& d) {
  if (d.kind() == Document::Kind::array)
    return std::all_of(d.elements().begin(), d.elements().end(),
                       [](const Document& e) { return e.is_scalar(); });
  return std::all_of(d.values().begin(), d.values().end(),
                     [](const Document& v) { return v.is_scalar(); });
}

// The one-line form of an object of scalars or an array of scalars.
std::string inline_form(const Document& d) {
  std::string out;
  if (d.kind() == Document::Kind::array) {
    if (d.elements().empty()) return "none";
    for (const Document& e : d.elements()) out += (out.empty() ? "" : " ") + scalar(e);
    return out;
  }
  // An object with x = 1 and a missing y becomes "x=1 y=none".
  for (size_t i = 0; i < d.keys().size(); ++i)
    out += (out.empty() ? "" : " ") + d.keys()[i] + "=" + scalar(d.values()[i]);
  return out;
}

void write_members(std::string& out, const Document& d, const std::string& indent,
                   const std::string& first_indent);

// One member: its key and value, nested lines below it.
void write_member(std::string& out, const std::string& key, const Document& value,
                  const std::string& indent, const std::string& lead) {
  // lead is what stands before the key on this line, possibly with a dash; indent is the plain
  // margin from which nested lines are measured.
  out += lead + key + ":";
  if (value.is_scalar()) {
    out += " " + scalar(value) + "\n";
    return;
  }
  // An empty object is kept out because its inline form is an empty string. It goes to the branch
  // below and prints just its key and colon.
  if (all_scalar(value) && !(value.kind() == Document::Kind::object && value.keys().empty())) {
    out += " " + inline_form(value) + "\n";
    return;
  }
  if (value.kind() == Document::Kind::object) {
    out += "\n";
    write_members(out, value, indent + "  ", indent + "  ");
    return;
  }
  // Only arrays with at least one non-scalar element get here, so the count is at least 1.
  out += " (" + std::to_string(value.elements().size()) + ")\n";
  for (const Document& element : value.elements()) {
    if (element.is_scalar()) {
      out += indent + "  - " + scalar(element) + "\n";
    } else if (element.kind() == Document::Kind::object && !all_scalar(element)) {
      // Both prefixes are four characters wider than indent, so later members line up under the
      // first: "  - n: 6", then "    refs: (1)".
      write_members(out, element, indent + "    ", indent + "  - ");
    } else {
      out += indent + "  - " + inline_form(element) + "\n";
    }
  }
}

void write_members(std::string& out, const Document& d, const std::string& indent,
                   const std::string& first_indent) {
  bool first = true;
  for (size_t i = 0; i < d.keys().size(); ++i) {
    // Only the first member takes first_indent; repeating it would make each member look like a
    // new array element.
    write_member(out, d.keys()[i], d.values()[i], indent, first ? first_indent : indent);
    first = false;
  }
}

}  // namespace

std::string write_listing(const Document& document) {
  std::string out;
  if (document.kind() == Document::Kind::object) {
    write_members(out, document, "", "");
  } else {
    out = scalar(document) + "\n";
  }
  return out;
}

}  // namespace orq::orqtb
