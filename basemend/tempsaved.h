// Tempsaved texts: files <base path>._?? in which the host program keeps a
// text aside while it is being worked on. Each holds the textbase header
// (format version bytes 1 and 1) and one text record without its
// terminator; the end of the file ends the body.
//
// Before the update begins, every tempsaved text whose key the supplemental
// textbase holds enters the tempsaved key tree (its node's start field holds
// the file's extension, three characters and a zero byte; its length is 0)
// and maps its supplemental text to the tempsaved text's own number, so the
// text keeps that number in the target. When that supplemental text is
// written, the tempsaved file is rewritten with the new version.
//
// A tempsaved file is never written through a symbolic link. Whether the
// rewrite can open the file is found out while the texts are read, before
// the update begins, so that a link (or a file that cannot be written) stops
// the run before the first change instead of halfway through it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basemend/key_tree.h"
#include "basemend/names.h"
#include "basemend/number_map.h"
#include "basemend/undo_capture.h"
#include "basemend/run_error.h"
#include "basemend/work_file.h"
#include "formats/textbase_header.h"
#include "platform/env.h"

namespace orq::basemend {

inline constexpr const char* TEMPSAVED_PATTERN_EXTENSION = "_??";
// How much of a tempsaved file behind its header is read for its record
// header.
inline constexpr size_t TEMPSAVED_READ_SIZE = 4096;
inline constexpr const char* TEXT_CANNOT_READ_TEMPSAVED = "Cannot read tempsaved text";
inline constexpr const char* TEXT_CANNOT_OPEN_TEMPSAVED = "Unable to open tempsaved file";

// The node start field for an extension: its first three characters and a
// zero byte, read as a little-endian 32-bit number; and back.
uint32_t extension_field(std::string_view extension);
std::string extension_of_field(uint32_t field);

// Where the tempsaved files of the target lie and the header they carry.
// While the update's journal is on (`capture` set), a rewrite records the
// file's old bytes first, under the number `journal_files` gives its name.
struct TempsavedPlace {
  platform::Env* env = nullptr;
  RunName base;  // base path of the target
  formats::ReferenceHeader reference;
  UndoCapture* capture = nullptr;
  std::map<std::string, uint8_t> journal_files;  // by name as opened
};

// A tempsaved file that the update will rewrite.
struct RewrittenTempsaved {
  RunName name;
  std::optional<platform::FileId> id;  // as far as its handle tells
};

// Reads every tempsaved text (in the order of the directory search), checks
// its header against the reference (same textbase, same generation), and
// builds the tempsaved key tree; *tree is left empty when no tempsaved text
// has a key of the supplemental textbase. Each file is opened by the base
// path as typed and its extension, so a name that matches several case
// variants is refused ("Cannot read tempsaved text", the variants as the
// reason). A tempsaved text that enters the tree must open for writing
// without following a symbolic link, as its rewrite will; otherwise the
// run ends with the system's reason and "Unable to open tempsaved file".
// A tempsaved text of such a key whose number the text index cannot hold
// is refused as a damaged textbase, before anything is written. *claimed_end receives one more than the
// highest number given to a supplemental text here (0 when none), so that
// new texts are never numbered onto a tempsaved text's number. When
// `rewritten` is given, it receives the files that will be rewritten.
MaybeError read_tempsaved_texts(const TempsavedPlace& place, WorkFile& work,
                                const RootTable& supplemental_tree, NumberMap& map,
                                std::optional<RootTable>* tree, uint32_t* claimed_end,
                                std::vector<RewrittenTempsaved>* rewritten = nullptr);

// Creates or truncates the tempsaved file that `node` names and writes the
// header and `record` (the new version, from its 0xFE up to, not including,
// its terminator). While the journal is on, the file must exist (it did when
// the texts were read) and is cut and written through the journal.
MaybeError rewrite_tempsaved(const TempsavedPlace& place, const Node& node,
                             std::span<const uint8_t> record);

}  // namespace orq::basemend
