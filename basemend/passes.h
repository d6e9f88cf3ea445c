// The four passes of an update: the supplemental scan, the target scan,
// the numbering of new texts and the reconciliation loop that writes every
// new or newer supplemental text into the target, with its counts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "basemend/block_reader.h"
#include "basemend/key_tree.h"
#include "basemend/keyword_list.h"
#include "basemend/number_map.h"
#include "basemend/run_error.h"
#include "basemend/tempsaved.h"
#include "basemend/text_store.h"
#include "basemend/work_file.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr uint32_t TEXT_BUFFER_SIZE = 32767;
inline constexpr uint32_t NODE_BATCH = 64;

// Pass 1: every current record of the supplemental textbase enters the map
// as NUMBER_WANTED and the supplemental key tree. A record too long for a
// text buffer is refused before anything is written.
MaybeError scan_supplemental(platform::File& supplemental, WorkFile& work, NumberMap& map,
                             RootTable* supplemental_tree, std::ostream& out);

// Pass 2: every current record of the target whose key the supplemental
// textbase holds maps that supplemental number to its own number and enters
// the target key tree. Such a record that is too long for a text buffer, or
// whose number the text index cannot hold, is refused as a damaged textbase.
MaybeError scan_target(platform::File& text_file, const std::string& text_file_name,
                       WorkFile& work, const RootTable& supplemental_tree, NumberMap& map,
                       RootTable* target_tree, std::ostream& out);

struct ReconcileContext {
  platform::File* supplemental = nullptr;
  // Reads the supplemental texts, which come in file order, through a
  // block that grows while they follow each other; none: each is read
  // from the file by itself.
  BlockReader* supplemental_reader = nullptr;
  platform::File* text_file = nullptr;  // the target's, for old versions
  std::string text_file_name;
  WorkFile* work = nullptr;
  uint32_t supplemental_end = 0;  // work-file offset behind the supplemental nodes
  const RootTable* target_tree = nullptr;
  const RootTable* tempsaved_tree = nullptr;  // none when there are no tempsaved texts
  const TempsavedPlace* tempsaved = nullptr;  // where the tempsaved files are rewritten
  const NumberMap* map = nullptr;
  TextStore* store = nullptr;
  KeywordIndex* keywords = nullptr;  // its keyword table already loaded
  std::vector<uint8_t>* buffer_a = nullptr;
  std::vector<uint8_t>* buffer_b = nullptr;
  // Writes what the textbase files hold back, before the counts are
  // printed; none: they hold nothing back.
  std::function<MaybeError()> write_held;
};

struct ReconcileCounts {
  uint32_t processed = 0;
  uint32_t same = 0;
  uint32_t updated = 0;
  uint32_t added = 0;
};

// Pass 4: writes what is new or newer, finishes the keyword table, saves
// both free-space lists, writes what the files hold back and prints the
// counts. *changed tells whether any text was written.
MaybeError reconcile(ReconcileContext& context, std::ostream& out, ReconcileCounts* counts,
                     bool* changed);

// The count lines that end the loop.
void print_counts(const ReconcileCounts& counts, std::ostream& out);

}  // namespace orq::basemend
