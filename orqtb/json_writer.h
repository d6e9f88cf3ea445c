// Writes a Document as one JSON document (two-space indentation, members
// in their order, a line end at the end).
//
// Texts are the stored bytes of the textbase, in code page 437 or anything
// else; JSON has no byte strings, so each byte becomes the character whose
// code point is the byte's value (U+0000-U+00FF): printable ASCII as
// itself, '"' and '\' escaped with a backslash, every other byte as \u00XX.
// The output is plain ASCII, and a reader gets the bytes back by taking
// each character's code point (in Python: text.encode("latin-1"), then
// .decode("cp437") for the glyphs).
#pragma once

#include <string>
#include <string_view>

#include "orqtb/document.h"

namespace orq::orqtb {

std::string json_text(std::string_view bytes);
std::string write_json(const Document& document);

}  // namespace orq::orqtb
