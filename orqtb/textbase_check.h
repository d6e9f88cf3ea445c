// The checker: every invariant that the seven files of a textbase, and the
// files beside them, must keep for BASEMEND, TERMLIST and each other.
//
// Each violation names a file, an offset in it and what is wrong; the
// offset is where the wrong bytes lie (0 for a whole file). Lines come in a
// stable order: by file (the seven in their opening order, then tempsaved
// texts, then leftover work), then by offset, then by text.
//
// What is checked:
//   - headers: magic, the version bytes of the file's kind, the textbase
//     name and the generation of the text file's header;
//   - the text file: every current record reads alike for the record
//     scanner, the header walk and the reference translation, ends with a
//     terminator, fits BASEMEND's buffers; one current record per text
//     number, each the one its text index entry names;
//   - the text index: each entry holds its own number and points at a
//     current record of that number and length, its previous-version link at
//     a previous version (0x92) of that number and length; whole entries;
//   - both free-space files: BASEMEND can load them (at most 65535 bytes),
//     whole entries, extents inside the file they describe, no two extents
//     overlapping, none over a current or previous version (text file) or a
//     keyword list (keyword list file). Their order is not checked: BASEMEND
//     itself puts a freed extent into the first unused slot;
//   - the keyword file: records on 4-byte units with zero padding, not cut
//     by the end of the file, no keyword twice, none longer than a
//     16384-byte window can take, numbers within 16 bits, nothing behind the
//     zero unit that ends the records;
//   - the keyword list index and file: whole entries, lists inside the
//     file, each list of the form (text number, 0xFFFF, keyword numbers,
//     0x0000) with at most 298 numbers that all name keywords of the
//     keyword file, lists not overlapping one another, no list for a text
//     without a current version;
//   - beside the files: no leftover work (<base>.$??, the in-progress marker
//     among them); tempsaved texts (<base>._??) of this textbase and
//     generation whose text number BASEMEND could write under.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orqtb/textbase_image.h"

namespace orq::orqtb {

struct Violation {
  int rank = 0;       // order of the file
  std::string file;   // shown name, e.g. "SAMPLE.TIX"
  uint32_t offset = 0;
  std::string what;

  bool operator<(const Violation& other) const;
};

std::vector<Violation> check_textbase(const TextbaseImage& image);

// "FILE OFFSET: what is wrong"
std::string violation_line(const Violation& violation);

}  // namespace orq::orqtb
