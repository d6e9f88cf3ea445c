// Writes a Document as orqtb's readable listing, one fact per line, stable
// and diff-friendly:
//   key: value                    a scalar member
//   key: k1=v1 k2=v2              an object of scalars, on one line
//   key: v1 v2                    an array of scalars ("none" when empty)
//   key:                          any other object, its members indented
//   key: (N)                      an array of objects, each element below
//     - k1=v1 k2=v2                 on one line when it holds only scalars,
//     - k1: v1                      else its members, the first after "- "
//       k2: ...
// Numbers are decimal, texts quoted as quoting.h shows stored bytes, a
// missing value is "none".
#pragma once

#include <string>

#include "orqtb/document.h"

namespace orq::orqtb {

std::string write_listing(const Document& document);

}  // namespace orq::orqtb
