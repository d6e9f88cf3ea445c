// The four passes of an update run.
#include "basemend/passes.h"

#include <charconv>
#include <span>

#include "basemend/header_check.h"
#include "basemend/record_scanner.h"
#include "basemend/reference_translation.h"
#include "basemend/text_record.h"
#include "formats/byte_order.h"

namespace orq::basemend {

namespace {

// Updates a target textbase from a supplemental one in stages that share a work file of nodes, key
// trees and a number map. The two scans feed each record summary from scan_text_file to a lambda
// that fills the map and a tree; the supplemental scan must come first, because the target scan
// looks keys up in its tree. Numbers still wanted must be settled before reconcile, which writes
// whatever number the map gives. It walks the supplemental nodes, compares stamps, and passes new
// or differing texts through write_text to the store, tempsaved files and keyword index.
const char* const TEXT_CANNOT_OPEN_TARGET = "Cannot open target textbase file";
const char* const TEXT_CANNOT_OPEN_SUPPLEMENTAL = "Cannot open supplemental textbase";

// The length is narrowed to 16 bits, so callers first refuse anything above MAX_RECORD_LENGTH;
// unchecked, 65541 would become 5.
Node node_of(const RecordSummary& summary) {
  Node node;
  node.number = summary.number;
  node.key = summary.key;
  node.stamp = summary.stamp;
  node.start = summary.start;
  node.length = static_cast<uint16_t>(summary.length);
  return node;
}

const char* texts_word(uint32_t count) { return count == 1 ? "text" : "texts"; }

// Reads the record at `start` (length + 1 bytes, through its terminator),
// through the block reader when there is one.
MaybeError read_record(platform::File& file, BlockReader* reader, const std::string& name,
                       const char* failure_text, uint32_t start, uint32_t length,
                       std::vector<uint8_t>* buffer) {
  buffer->resize(static_cast<size_t>(length) + 1);
  size_t got = 0;
  const platform::Status s =
      reader != nullptr
          ? reader->read(start, buffer->data(), buffer->size(), &got)
          : platform::read_exactly_at(file, start, buffer->data(), buffer->size(), &got);
  if (!s.ok()) return fatal_with_reason(name, s, {failure_text});
  // A read can succeed yet stop at the end of the file; a record cut short that way counts as
  // damage, not as a system failure.
  if (got != buffer->size()) return textbase_error();
  return std::nullopt;
}

}  // namespace

MaybeError scan_supplemental(platform::File& supplemental, WorkFile& work, NumberMap& map,
                             RootTable* supplemental_tree, std::ostream& out) {
  supplemental_tree->clear();
  const ScanSource source{SOURCE_SUPPLEMENTAL, SUPPLEMENTAL_NAME, TEXT_CANNOT_OPEN_SUPPLEMENTAL};
  uint32_t count = 0;
  return scan_text_file(
      supplemental, source, out,
      [&](const RecordSummary& summary) -> MaybeError {
        // Checked before the map and tree change, and before node_of narrows the length.
        if (summary.length > MAX_RECORD_LENGTH) return textbase_error();
        map.set(summary.number, NUMBER_WANTED);
        return insert_node(work, *supplemental_tree, node_of(summary));
      },
      &count);
}

MaybeError scan_target(platform::File& text_file, const std::string& text_file_name,
                       WorkFile& work, const RootTable& supplemental_tree, NumberMap& map,
                       RootTable* target_tree, std::ostream& out) {
  target_tree->clear();
  const ScanSource source{SOURCE_TARGET, text_file_name, TEXT_CANNOT_OPEN_TARGET};
  uint32_t count = 0;
  return scan_text_file(
      text_file, source, out,
      [&](const RecordSummary& summary) -> MaybeError {
        std::optional<Node> match;
        if (MaybeError e = find_node(work, supplemental_tree, summary.key, &match)) return e;
        // Target records without a supplemental counterpart leave here, ahead of the limits below,
        // so an oversized unrelated text does not stop the run.
        if (!match) return std::nullopt;
        if (summary.length > MAX_RECORD_LENGTH || summary.number > MAX_TEXT_NUMBER)
          return textbase_error();
        // Supplemental number to target number: if a key is text 20 there and text 6 here, 20 now
        // maps to 6 instead of NUMBER_WANTED.
        map.set(match->number, summary.number);
        return insert_node(work, *target_tree, node_of(summary));
      },
      &count);
}

namespace {

// Writes one supplemental text into the target (node u; t the target's
// current version, s the tempsaved text of the same key, if any).
MaybeError write_text(ReconcileContext& c, const Node& u, const std::optional<Node>& t,
                      const std::optional<Node>& s) {
  std::vector<uint8_t>& a = *c.buffer_a;
  if (MaybeError e = read_record(*c.supplemental, c.supplemental_reader, SUPPLEMENTAL_NAME,
                                 TEXT_CANNOT_OPEN_SUPPLEMENTAL, u.start, u.length, &a))
    return e;
  uint16_t supplemental_number = 0;
  formats::get_u16(a, 2, &supplemental_number);
  const uint16_t number = c.map->get(supplemental_number);
  // The text number sits behind the start byte and the marker. It is overwritten in place, so the
  // record keeps its length.
  formats::store_u16(a.data() + 2, number);

  OldVersionLoader load_old;
  if (t) {
    // The old version is read only when the loader is called. It bypasses the block reader, which
    // serves the supplemental file; without a target version the loader stays empty.
    load_old = [&c, t](std::vector<uint8_t>* old_record) {
      return read_record(*c.text_file, nullptr, c.text_file_name, TEXT_CANNOT_OPEN_TARGET, t->start,
                         t->length, old_record);
    };
  }
  if (MaybeError e = translate_references(a, u.length, *c.map, load_old, *c.buffer_b)) return e;

  // Taken after translation, so store, tempsaved file and keyword list all see target numbers. The
  // terminator that read_record fetched is left out.
  const std::span<const uint8_t> record(a.data(), u.length);
  if (MaybeError e = store_version(*c.store, record, number, date_word(u.stamp))) return e;
  if (s) {
    if (MaybeError e = rewrite_tempsaved(*c.tempsaved, *s, record)) return e;
  }
  return replace_keyword_list(*c.keywords, record, number);
}

}  // namespace

MaybeError reconcile(ReconcileContext& c, std::ostream& out, ReconcileCounts* counts,
                     bool* changed) {
  ReconcileCounts n;
  std::vector<Node> batch;
  // Nodes are read from the second node position up to supplemental_end, in batches: 150 nodes
  // come as 64, 64 and 22. A remainder smaller than one node gives take = 0 and ends the loop.
  for (uint32_t offset = NODE_SIZE; offset < c.supplemental_end;) {
    const uint32_t left = (c.supplemental_end - offset) / NODE_SIZE;
    const uint32_t take = left < NODE_BATCH ? left : NODE_BATCH;
    if (take == 0) break;
    if (MaybeError e = c.work->read_nodes(offset, take, &batch)) return e;
    offset += take * NODE_SIZE;
    for (const Node& u : batch) {
      std::optional<Node> t;
      if (MaybeError e = find_node(*c.work, *c.target_tree, u.key, &t)) return e;
      std::optional<Node> s;
      if (c.tempsaved_tree) {
        if (MaybeError e = find_node(*c.work, *c.tempsaved_tree, u.key, &s)) return e;
      }
      // Only equality counts: a text with any other stamp, earlier or later, is written.
      if (t && t->stamp == u.stamp) {
        ++n.same;
      } else {
        if (MaybeError e = write_text(c, u, t, s)) return e;
        ++(t ? n.updated : n.added);
      }
      ++n.processed;
      // "<count> \r" in one piece: it is printed for every text.
      char progress[16];
      // A 32-bit count has at most 10 digits, so with the two bytes kept back it always fits.
      char* end = std::to_chars(progress, progress + sizeof progress - 2, n.processed).ptr;
      *end++ = ' ';
      *end++ = '\r';
      out.write(progress, end - progress);
    }
  }
  // These steps run even when no text was written. A failure in one returns before the counts are
  // printed and leaves *counts and *changed untouched.
  if (MaybeError e = finish_keyword_table(c.keywords->table)) return e;
  if (MaybeError e = save_free_list(c.store->free_space)) return e;
  if (MaybeError e = save_free_list(c.keywords->free_space)) return e;
  if (c.write_held) {
    if (MaybeError e = c.write_held()) return e;
  }
  print_counts(n, out);
  *counts = n;
  *changed = n.updated != 0 || n.added != 0;
  return std::nullopt;
}

void print_counts(const ReconcileCounts& n, std::ostream& out) {
  out << n.processed << " input " << texts_word(n.processed) << " processed:\n";
  // With nothing written, the unchanged texts get no line of their own: 5 processed and 5 same
  // prints just the total and this sentence.
  if (n.updated == 0 && n.added == 0) {
    out << "There are no new or altered texts in supplementary file.\n";
    return;
  }
  if (n.updated != 0)
    out << n.updated << " " << texts_word(n.updated) << " updated from supplementary file.\n";
  if (n.added != 0) out << n.added << " new " << texts_word(n.added) << " added to textbase.\n";
  if (n.same != 0)
    out << n.same << " " << texts_word(n.same) << " same in textbase and supplementary file.\n";
}

}  // namespace orq::basemend
