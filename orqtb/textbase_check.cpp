// The checks of a textbase image, file by file.
#include "orqtb/textbase_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "basemend/keyword_list.h"
#include "basemend/keyword_table.h"
#include "basemend/text_record.h"
#include "basemend/undo_recovery.h"
#include "formats/byte_order.h"
#include "formats/textbase_header.h"
#include "orqtb/quoting.h"
#include "orqtb/text_walk.h"
#include "orqtb/textbase_view.h"

namespace orq::orqtb {

namespace {

using basemend::TextbaseFile;

// Checks a textbase image for places where its files contradict themselves or one another, and
// returns what it finds as a sorted list of violations. check_textbase runs the checks on one
// Checker, which holds the image and gathers the violations, so a fault in one file does not keep
// the others from being checked. Results of earlier steps feed later ones: the text file's header
// is the reference for the other headers, the spans of live versions and keyword lists are held
// against the free extents, and the keyword numbers against the lists that name them.
constexpr int TEMPSAVED_RANK = basemend::TEXTBASE_FILE_COUNT;
// Ranks are the first sort key of a violation. The textbase files use their TextbaseFile value, so
// these two place tempsaved texts behind them and leftovers last.
constexpr int LEFTOVER_RANK = basemend::TEXTBASE_FILE_COUNT + 1;
constexpr uint32_t HEADER_SIZE = formats::TEXTBASE_HEADER_SIZE;

std::string num(uint64_t value) { return std::to_string(value); }

// A stretch of a data file that something live occupies.
struct Span {
  uint32_t start = 0;
  // Held in 64 bits because a start near the top of the 32-bit range plus a length would wrap
  // otherwise.
  uint64_t end = 0;  // one past the last byte
  std::string what;  // "current version of text 6"
};

// Holds the image by reference, and the spans from bytes() point into it, so the image has to
// outlive the checker.
struct Checker {
  const TextbaseImage& image;
  std::vector<Violation> out;

  std::span<const uint8_t> bytes(TextbaseFile which) const { return image.file(which).bytes; }
  const std::string& name(TextbaseFile which) const { return image.file(which).name; }
  void add(TextbaseFile which, uint64_t offset, std::string what) {
    add_named(which, name(which), offset, std::move(what));
  }
  void add_named(int rank, const std::string& file, uint64_t offset, std::string what) {
    out.push_back(Violation{rank, file, static_cast<uint32_t>(offset), std::move(what)});
  }
};

// --- headers ---------------------------------------------------------------

std::string version_text(uint8_t high, uint8_t low) {
  return hex16(static_cast<uint16_t>((high << 8) | low));
}

// The name field is taken as a span of fixed size, so the header has to reach the end of that
// field. It is called only for the other_textbase verdict.
std::string name_of(std::span<const uint8_t> header) {
  return quote_bytes(formats::textbase_name_text(
      std::span<const uint8_t, formats::HEADER_NAME_SIZE>(header.data() + formats::HEADER_NAME_OFFSET,
                                                         formats::HEADER_NAME_SIZE)));
}

uint32_t generation_of(std::span<const uint8_t> header) {
  uint32_t generation = 0;
  formats::get_u32(header, formats::HEADER_GENERATION_OFFSET, &generation);
  return generation;
}

// The header check of one file against the reference; empty when it passes.
std::string header_problem(std::span<const uint8_t> file, uint8_t high, uint8_t low,
                           formats::ReferenceHeader& reference) {
  const std::span<const uint8_t> header = file.first(std::min<size_t>(file.size(), HEADER_SIZE));
  const std::span<const uint8_t> ref(reference.bytes);
  // Read before the check below, which gets the reference as a modifiable object and may fill it
  // in. Afterwards it could no longer be told whether there was a text file header to compare
  // with.
  const bool had_reference = !reference.empty();
  switch (formats::check_textbase_header(header, high, low, reference, true)) {
    case formats::HeaderVerdict::ok:
      return {};
    case formats::HeaderVerdict::not_valid:
      if (header.size() < HEADER_SIZE && formats::has_orq_magic(header))
        return "not a valid ORQ file: the header is cut short (" + num(header.size()) + " bytes)";
      return "not a valid ORQ file (no \"ORQ\" at its start)";
    case formats::HeaderVerdict::unknown_version:
      // The version lies in bytes 3 (low) and 4 (high), so five bytes are needed to print it: 01
      // at 3 and 02 at 4 make 0x0201.
      if (header.size() < 5) return "from an unknown version of ORQ: the header is cut short";
      return "from an unknown version of ORQ (version " + version_text(header[4], header[3]) +
             ", expected " + version_text(high, low) + ")";
    case formats::HeaderVerdict::other_textbase:
      return "belongs to another textbase (" + name_of(header) +
             (had_reference ? ", the text file's is " + name_of(ref) : std::string()) + ")";
    case formats::HeaderVerdict::other_generation:
      return "from another version of this textbase (generation " + num(generation_of(header)) +
             ", the text file's is " + num(generation_of(ref)) + ")";
  }
  return {};
}

// Checks the seven headers; returns the text file's header when it is
// sound (the reference for the tempsaved texts), else an empty one.
formats::ReferenceHeader check_headers(Checker& c) {
  formats::ReferenceHeader reference;
  // The order of the files matters: a file with an index below TEXT_FILE would be measured against
  // a reference that is still empty.
  for (int k = 0; k < basemend::TEXTBASE_FILE_COUNT; ++k) {
    const auto which = static_cast<TextbaseFile>(k);
    const basemend::TextbaseFileKind& kind = basemend::TEXTBASE_FILE_KINDS[k];
    // A file is measured against the text file's header only when that one
    // is sound; otherwise only its magic and version are looked at.
    formats::ReferenceHeader copy = reference;
    // Just the text file's check works on the real reference. The others get a copy, so whatever
    // the check writes there cannot become the reference for the files after them.
    formats::ReferenceHeader& against = k == basemend::TEXT_FILE ? reference : copy;
    const std::string problem = header_problem(c.bytes(which), kind.version_high, kind.version_low, against);
    if (!problem.empty()) c.add(which, 0, problem);
  }
  return reference;
}

// --- text file and text index ----------------------------------------------

struct VersionCheck {
  const char* kind;  // "current" / "previous"
  uint8_t marker;
  uint32_t offset;
  uint16_t length;
};

// Checks one link of index entry `slot`; the span the version occupies
// when a record of the right kind is there.
std::optional<Span> check_link(Checker& c, const TextIndexSlot& slot, const VersionCheck& v) {
  const std::span<const uint8_t> text = c.bytes(basemend::TEXT_FILE);
  const std::string entry = "entry " + num(slot.number) + ": " + v.kind + " version at " + num(v.offset);
  if (v.offset < HEADER_SIZE || v.offset >= text.size()) {
    c.add(basemend::TEXT_INDEX_FILE, slot.at,
          entry + " lies outside " + c.name(basemend::TEXT_FILE) + " (" + num(text.size()) + " bytes)");
    return std::nullopt;
  }
  // A version begins with 0xFE, its marker and its 16-bit text number. Near the end of the file
  // fewer than four bytes may be left, and then the link fails below instead of being read past
  // the end.
  const std::span<const uint8_t> start = text.subspan(v.offset, std::min<size_t>(4, text.size() - v.offset));
  uint16_t number = 0;
  const bool numbered = formats::get_u16(start, 2, &number);
  if (start[0] != basemend::RECORD_START || start.size() < 2 || start[1] != v.marker || !numbered ||
      number != slot.number) {
    c.add(basemend::TEXT_INDEX_FILE, slot.at,
          entry + " is not a " + v.kind + " version of text " + num(slot.number) + " (it begins " +
              hex_bytes(start) + ")");
    return std::nullopt;
  }
  // Measured from the bytes, independently of the length the index gives, so that the two can be
  // compared.
  const std::optional<uint32_t> length = record_length(text, v.offset);
  if (!length) {
    c.add(basemend::TEXT_INDEX_FILE, slot.at, entry + " has no terminator");
    return std::nullopt;
  }
  // A wrong length alone does not discard the link. The span is built from the measured length: a
  // record at 100 of 7 bytes has its terminator at 107 and occupies 100 up to, not including, 108.
  if (*length != v.length)
    c.add(basemend::TEXT_INDEX_FILE, slot.at,
          entry + ": the index gives " + num(v.length) + " bytes, the record is " + num(*length));
  // The record and its terminator; the padding behind it may be reused.
  return Span{v.offset, uint64_t{v.offset} + *length + 1,
              std::string(v.kind) + " version of text " + num(slot.number)};
}

// Compares in both directions: each current record the walk found must be the one its index entry
// names, and each index entry in use must lead to a record of its kind. Returns the spans of the
// links that held, for the free space check.
std::vector<Span> check_text_file(Checker& c) {
  const std::span<const uint8_t> text = c.bytes(basemend::TEXT_FILE);
  const TextWalk walk = walk_text_file(text);
  for (const WalkFinding& f : walk.findings) c.add(basemend::TEXT_FILE, f.offset, f.what);

  const std::vector<TextIndexSlot> slots = text_index_slots(c.bytes(basemend::TEXT_INDEX_FILE));
  // The tail is the remainder behind the last whole entry, so the violation is placed where the
  // broken entry begins.
  if (uint32_t tail = ragged_tail(c.bytes(basemend::TEXT_INDEX_FILE), basemend::TEXT_INDEX_ENTRY_SIZE))
    c.add(basemend::TEXT_INDEX_FILE, c.bytes(basemend::TEXT_INDEX_FILE).size() - tail,
          "ends inside an entry (" + num(tail) + " bytes after the last whole one)");

  // Starts of the current records that the walk completed. A link can look right at its offset and
  // still be missing here, which the index loop below reports.
  std::set<uint32_t> scanned;
  for (const WalkedRecord& r : walk.current) {
    scanned.insert(r.summary.start);
    const uint16_t n = r.summary.number;
    const std::string record = "current record of text " + num(n);
    if (r.summary.length > basemend::MAX_RECORD_LENGTH)
      c.add(basemend::TEXT_FILE, r.summary.start,
            record + " is " + num(r.summary.length) + " bytes long; BASEMEND's buffers take at most " +
                num(basemend::MAX_RECORD_LENGTH));
    // Slots are looked up by text number, and the size test has to come first because a record may
    // carry a number beyond the index. Two current records with one number lead to a violation for
    // at least one of them, since the entry names a single offset.
    if (n >= slots.size() || slots[n].entry.current_offset != r.summary.start) {
      const std::string where = n >= slots.size()
                                    ? "the text index has no entry " + num(n)
                                    : "entry " + num(n) + " names " + num(slots[n].entry.current_offset);
      c.add(basemend::TEXT_FILE, r.summary.start,
            record + " is not the one the text index names (" + where + ")");
    }
  }

  std::vector<Span> live;
  for (const TextIndexSlot& slot : slots) {
    const basemend::TextIndexEntry& e = slot.entry;
    // Both offsets zero mark an entry without a text. An entry with just a previous version goes
    // on and has that link checked.
    if (e.current_offset == 0 && e.previous_offset == 0) continue;
    // The stored number is compared only when there is a current version; for an entry with a
    // previous version alone it is left unchecked.
    if (e.current_offset != 0 && e.number != slot.number)
      c.add(basemend::TEXT_INDEX_FILE, slot.at,
            "entry " + num(slot.number) + " holds the text number " + num(e.number));
    if (e.current_offset != 0) {
      if (auto span = check_link(c, slot, {"current", basemend::TAG_CURRENT, e.current_offset,
                                           e.current_length})) {
        if (!scanned.count(e.current_offset))
          c.add(basemend::TEXT_INDEX_FILE, slot.at,
                "entry " + num(slot.number) + ": the current version at " + num(e.current_offset) +
                    " is not a record the record scanner reads (it lies inside another one)");
        live.push_back(*span);
      }
    }
    // Previous versions are not looked up in `scanned`, which holds current records only.
    if (e.previous_offset != 0) {
      if (auto span = check_link(c, slot, {"previous", basemend::TAG_PREVIOUS, e.previous_offset,
                                           e.previous_length}))
        live.push_back(*span);
    }
  }
  return live;
}

// --- free space ------------------------------------------------------------

std::string extent_text(const basemend::FreeExtent& e) {
  return "extent at " + num(e.offset) + " (" + num(e.length) + " bytes)";
}

// The order by start is what the binary search and the overlap passes rely on. End and text serve
// as tie-breakers, so the outcome does not depend on the order the spans were collected in.
void sort_spans(std::vector<Span>& spans) {
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return std::tie(a.start, a.end, a.what) < std::tie(b.start, b.end, b.what);
  });
}

// Checks the extents of one free file in three steps: each within its data file, no two
// overlapping, and none overlapping a live span. `live` is taken by value because it is sorted
// here while the caller keeps its own order.
void check_free_space(Checker& c, TextbaseFile free_file, TextbaseFile data_file,
                      std::vector<Span> live) {
  const std::span<const uint8_t> bytes = c.bytes(free_file);
  const std::optional<std::vector<FreeSlot>> slots = free_slots(bytes);
  // Without slots there is nothing further to compare, so this is the single violation reported
  // for such a free file.
  if (!slots) {
    c.add(free_file, 0,
          "longer than 65535 bytes (" + num(bytes.size()) + "); BASEMEND refuses the textbase");
    return;
  }
  if (uint32_t tail = ragged_tail(bytes, basemend::FREE_ENTRY_SIZE))
    c.add(free_file, bytes.size() - tail,
          "ends inside an entry (" + num(tail) + " bytes after the last whole one)");
  const uint64_t data_size = c.bytes(data_file).size();
  std::vector<FreeSlot> used;
  for (const FreeSlot& slot : *slots) {
    const basemend::FreeExtent& e = slot.extent;
    if (e.offset == 0 || e.length == 0) continue;  // unused slots
    // The sum is taken in 64 bits: offset 4294967290 with length 10 would wrap to 4 in 32 bits and
    // seem to fit. An extent ending exactly at the end of the data file is accepted.
    if (e.offset < HEADER_SIZE || uint64_t{e.offset} + e.length > data_size) {
      c.add(free_file, slot.at,
            extent_text(e) + " lies outside " + c.name(data_file) + " (" + num(data_size) +
                " bytes)");
      // Left out of the overlap checks, as its position means nothing in the data file.
      continue;
    }
    used.push_back(slot);
  }
  std::sort(used.begin(), used.end(), [](const FreeSlot& a, const FreeSlot& b) {
    return std::tie(a.extent.offset, a.at) < std::tie(b.extent.offset, b.at);
  });
  // Comparing neighbours alone would miss overlaps. With extents 100-400, 120-130 and 200-250, the
  // third does not touch the second but lies inside the first, which is still the one that reaches
  // furthest. The pointer stays valid because `used` no longer changes.
  const FreeSlot* reach = nullptr;  // the extent so far that ends furthest
  for (const FreeSlot& slot : used) {
    const uint64_t end = uint64_t{slot.extent.offset} + slot.extent.length;
    // The comparison is strict, so an extent that begins exactly where the furthest one ends is
    // adjacent and not an overlap.
    if (reach != nullptr && slot.extent.offset < uint64_t{reach->extent.offset} + reach->extent.length)
      c.add(free_file, slot.at,
            extent_text(slot.extent) + " overlaps the " + extent_text(reach->extent) +
                " (entry at " + num(reach->at) + ")");
    if (reach == nullptr || end > uint64_t{reach->extent.offset} + reach->extent.length) reach = &slot;
  }
  sort_spans(live);
  // The longest reach of the spans up to each one: spans before an index
  // whose reach ends before an extent cannot overlap it.
  std::vector<uint64_t> reach_to(live.size());
  // A running maximum, so the values never decrease. That is what lets the backward loop below
  // stop at the first one that is too small.
  for (size_t i = 0; i < live.size(); ++i)
    reach_to[i] = std::max(live[i].end, i > 0 ? reach_to[i - 1] : 0);
  for (const FreeSlot& slot : used) {
    const uint64_t start = slot.extent.offset;
    const uint64_t end = start + slot.extent.length;
    // The first span that begins at or behind the extent's end. It and those after it cannot
    // overlap, so the search goes backwards from here.
    const auto after = std::lower_bound(live.begin(), live.end(), end,
                                        [](const Span& s, uint64_t at) { return s.start < at; });
    std::vector<const Span*> hits;
    // With spans 20-500, 30-40 and 600-610 and an extent 450-460, the loop starts at the second
    // span. Its own end, 40, is no hit, but its reach of 500 keeps the loop going to the first
    // span, which is one.
    for (size_t i = static_cast<size_t>(after - live.begin()); i > 0 && reach_to[i - 1] > start; --i) {
      // The reach may come from an earlier span, so each span's own end still has to be tested.
      if (live[i - 1].end > start) hits.push_back(&live[i - 1]);
    }
    // The hits were gathered from back to front; reading them in reverse restores the order of the
    // spans.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
      c.add(free_file, slot.at,
            extent_text(slot.extent) + " overlaps the " + (*it)->what + " at " + num((*it)->start));
  }
}

// --- keyword file ----------------------------------------------------------

std::set<uint32_t> check_keyword_file(Checker& c) {
  const std::span<const uint8_t> bytes = c.bytes(basemend::KEYWORD_FILE);
  const KeywordRecords records = keyword_records(bytes);
  std::set<uint32_t> numbers;
  // The keys and pointers refer to the entries of `records`, which therefore must stay unchanged
  // while the map is in use.
  std::map<std::string_view, const formats::KeywordRecord*> seen;
  for (const KeywordEntry& entry : records.entries) {
    const formats::KeywordRecord& r = entry.record;
    const std::string keyword = "keyword " + quote_bytes(r.keyword);
    numbers.insert(r.number);
    if (entry.cut) c.add(basemend::KEYWORD_FILE, r.offset, keyword + " is cut off by the end of the file");
    if (!entry.padding_zero)
      c.add(basemend::KEYWORD_FILE, r.offset, keyword + " is followed by non-zero bytes in its record");
    if (r.keyword.size() > basemend::MAX_KEYWORD_LENGTH)
      c.add(basemend::KEYWORD_FILE, r.offset,
            "keyword of " + num(r.keyword.size()) + " characters; BASEMEND reads at most " +
                num(basemend::MAX_KEYWORD_LENGTH));
    // The lists store 16-bit numbers, so no list could name such a keyword.
    if (r.number > UINT16_MAX)
      c.add(basemend::KEYWORD_FILE, r.offset, "keyword number " + num(r.number) + " is beyond 16 bits");
    // emplace keeps the entry that is already there, so a third occurrence is reported against the
    // first one and not against the second.
    auto [it, added] = seen.emplace(r.keyword, &r);
    if (!added)
      c.add(basemend::KEYWORD_FILE, r.offset,
            keyword + " is there twice (number " + num(it->second->number) + " at " +
                num(it->second->offset) + "); BASEMEND refuses the textbase");
  }
  const size_t end = records.end;
  // The records fill the file to its last byte, so there is no rest to look at.
  if (end >= bytes.size()) return numbers;
  const auto rest = bytes.subspan(end);
  const auto stray = std::find_if(rest.begin(), rest.end(), [](uint8_t b) { return b != 0; });
  // The rest behind the records passes when it is all zero and between two bytes and one keyword
  // unit long. Non-zero bytes, a single byte and more than one unit each have their own violation.
  if (stray != rest.end()) {
    c.add(basemend::KEYWORD_FILE, end,
          "the keyword records end here (a zero unit), but non-zero bytes follow at " +
              num(end + static_cast<size_t>(stray - rest.begin())));
  } else if (rest.size() == 1) {
    // BASEMEND's loader looks for a keyword's end behind its first byte.
    c.add(basemend::KEYWORD_FILE, end,
          "one zero byte after the keyword records, too short for the empty keyword; BASEMEND "
          "refuses the textbase");
  } else if (rest.size() > formats::KEYWORD_UNIT) {
    // Placed at the second zero unit, since the first is acceptable.
    c.add(basemend::KEYWORD_FILE, end + formats::KEYWORD_UNIT,
          "more than one zero unit after the keyword records; BASEMEND reads each as the empty "
          "keyword and refuses the second");
  }
  return numbers;
}

// --- keyword lists ---------------------------------------------------------

std::vector<Span> check_keyword_lists(Checker& c, const std::set<uint32_t>& keyword_numbers) {
  const std::span<const uint8_t> index = c.bytes(basemend::KEYWORD_LIST_INDEX_FILE);
  const std::span<const uint8_t> lists = c.bytes(basemend::KEYWORD_LIST_FILE);
  const std::vector<TextIndexSlot> texts = text_index_slots(c.bytes(basemend::TEXT_INDEX_FILE));
  if (uint32_t tail = ragged_tail(index, basemend::KEYWORD_LIST_INDEX_ENTRY_SIZE))
    c.add(basemend::KEYWORD_LIST_INDEX_FILE, index.size() - tail,
          "ends inside an entry (" + num(tail) + " bytes after the last whole one)");
  std::vector<Span> live;
  for (const KeywordListSlot& slot : keyword_list_slots(index)) {
    const basemend::KeywordListEntry& e = slot.entry;
    const std::string entry = "entry " + num(slot.number) + ": ";
    // Both zero means the text has no list. One zero without the other is a contradiction and is
    // reported below.
    if (e.offset == 0 && e.length == 0) continue;
    if (e.offset == 0 || e.length == 0) {
      c.add(basemend::KEYWORD_LIST_INDEX_FILE, slot.at,
            entry + "offset " + num(e.offset) + " with length " + num(e.length));
      continue;
    }
    // Does not end the checks of this entry: the list still occupies its bytes, so it is examined
    // and its span recorded.
    if (slot.number >= texts.size() || texts[slot.number].entry.current_offset == 0)
      c.add(basemend::KEYWORD_LIST_INDEX_FILE, slot.at,
            entry + "a keyword list for text " + num(slot.number) + ", which has no current version");
    const std::optional<std::vector<uint16_t>> values = keyword_list_values(lists, e);
    if (!values || e.offset < HEADER_SIZE) {
      c.add(basemend::KEYWORD_LIST_INDEX_FILE, slot.at,
            entry + "keyword list at " + num(e.offset) + " (" + num(e.length) + " bytes) lies outside " +
                c.name(basemend::KEYWORD_LIST_FILE) + " (" + num(lists.size()) + " bytes)");
      continue;
    }
    const std::string list = "keyword list of text " + num(slot.number);
    // Recorded before the contents are checked, so a malformed list still counts as occupied
    // space.
    live.push_back(Span{e.offset, uint64_t{e.offset} + e.length, list});
    const std::vector<uint16_t>& v = *values;
    // A list is a run of 16-bit values: the text number, 0xFFFF, the keyword numbers and a closing
    // 0x0000. Without keywords that makes three values, or 6 bytes.
    if (e.length % 2 != 0 || v.size() < 3) {
      c.add(basemend::KEYWORD_LIST_FILE, e.offset,
            list + " is " + num(e.length) + " bytes long, not an even number of at least 6");
      // An odd length with three or more values is examined further. With fewer, v[0], v[1] and
      // the closing value could not be told apart or might not exist.
      if (v.size() < 3) continue;
    }
    if (v[0] != slot.number)
      c.add(basemend::KEYWORD_LIST_FILE, e.offset, list + " begins with the text number " + num(v[0]));
    if (v[1] != 0xFFFF)
      c.add(basemend::KEYWORD_LIST_FILE, e.offset + 2, list + " holds " + hex16(v[1]) + " where 0xFFFF belongs");
    if (v.back() != 0)
      c.add(basemend::KEYWORD_LIST_FILE, e.offset + 2 * (v.size() - 1), list + " does not end with 0x0000");
    // Three values are the frame, the rest are keyword numbers. The subtraction cannot wrap,
    // because shorter lists have left the loop already.
    if (v.size() - 3 > basemend::MAX_KEYWORDS_PER_TEXT)
      c.add(basemend::KEYWORD_LIST_FILE, e.offset,
            list + " holds " + num(v.size() - 3) + " keyword numbers, more than " +
                num(basemend::MAX_KEYWORDS_PER_TEXT));
    // Visits just the values between the frame. For 6, 0xFFFF, 3, 9, 0 it looks up 3 and 9, which
    // lie 4 and 6 bytes behind the start of the list.
    for (size_t i = 2; i + 1 < v.size(); ++i) {
      if (!keyword_numbers.count(v[i]))
        c.add(basemend::KEYWORD_LIST_FILE, e.offset + 2 * i,
              list + " names keyword number " + num(v[i]) + ", which the keyword file does not hold");
    }
  }
  sort_spans(live);
  const Span* reach = nullptr;
  for (const Span& s : live) {
    // Compared with the list that reaches furthest so far, not merely the one before, because a
    // long list can cover several short ones.
    if (reach != nullptr && s.start < reach->end)
      c.add(basemend::KEYWORD_LIST_FILE, s.start,
            s.what + " overlaps the " + reach->what + " at " + num(reach->start));
    if (reach == nullptr || s.end > reach->end) reach = &s;
  }
  return live;
}

// --- beside the files ------------------------------------------------------

void check_beside(Checker& c, formats::ReferenceHeader reference) {
  const std::string journal_name = c.image.textbase + "." + basemend::JOURNAL_EXTENSION;
  // The marker and the journal are told apart by their exact names; other leftover names get the
  // general message.
  for (const std::string& name : c.image.leftovers) {
    if (name == c.image.marker_name)
      c.add_named(LEFTOVER_RANK, name, 0,
                  "in-progress marker: an update is running or did not finish, so the files may "
                  "not fit together; BASEMEND refuses the textbase until it is regenerated");
    else if (name == journal_name)
      c.add_named(LEFTOVER_RANK, name, 0,
                  "undo journal of an update that is running or did not finish; after an "
                  "interrupted update, orqtb recover puts the files back as they were before it");
    else
      c.add_named(LEFTOVER_RANK, name, 0,
                  "leftover work of an operation that did not finish; BASEMEND refuses the textbase");
  }
  for (const ImageFile& file : c.image.tempsaved) {
    const std::span<const uint8_t> bytes = file.bytes;
    // Without a sound text file header only magic and version are checked.
    formats::ReferenceHeader against = reference;
    const std::string problem = header_problem(bytes, 1, 1, against);
    if (!problem.empty()) {
      c.add_named(TEMPSAVED_RANK, file.name, 0, problem);
      // Behind a header with a problem the record is not read, so the file gets this one
      // violation.
      continue;
    }
    if (bytes.size() <= HEADER_SIZE) continue;  // header only: passed over
    const basemend::RecordSummary summary = basemend::parse_record_header(bytes.subspan(HEADER_SIZE), 1, 0);
    // The number is split because its bytes are tested singly: 766 is 0x02FE, whose low byte is
    // 0xFE, and it is reported although the number as a whole is small.
    const uint8_t low = summary.number & 0xFF;
    const uint8_t high = summary.number >> 8;
    if (bytes.size() < HEADER_SIZE + 3)
      c.add_named(TEMPSAVED_RANK, file.name, HEADER_SIZE, "the record is cut short before its text number");
    else if (low >= 0xFE || high >= 0xFE)
      c.add_named(TEMPSAVED_RANK, file.name, HEADER_SIZE + 2,
                  "text number " + hex16(summary.number) +
                      " holds a byte 0xFE or 0xFF; BASEMEND refuses to write its text under it");
    else if (summary.number > basemend::MAX_TEXT_NUMBER)
      c.add_named(TEMPSAVED_RANK, file.name, HEADER_SIZE + 2,
                  "text number " + num(summary.number) + " is above " + num(basemend::MAX_TEXT_NUMBER) +
                      ", the highest the text index holds");
  }
}

}  // namespace

bool Violation::operator<(const Violation& other) const {
  // Comparing the rank first keeps violations in the order of the files and not of their names. As
  // all four fields take part, only identical violations compare equal and the sorted output is
  // the same on each run.
  return std::tie(rank, file, offset, what) < std::tie(other.rank, other.file, other.offset, other.what);
}

// The order of the calls follows their results: check_free_space needs the spans of the data file
// it is given, check_keyword_lists the keyword numbers, and check_beside the reference header. The
// final sort makes the order of the output independent of them.
std::vector<Violation> check_textbase(const TextbaseImage& image) {
  Checker c{image, {}};
  const formats::ReferenceHeader reference = check_headers(c);
  const std::vector<Span> versions = check_text_file(c);
  check_free_space(c, basemend::TEXT_FREE_FILE, basemend::TEXT_FILE, versions);
  const std::set<uint32_t> keyword_numbers = check_keyword_file(c);
  const std::vector<Span> lists = check_keyword_lists(c, keyword_numbers);
  check_free_space(c, basemend::KEYWORD_LIST_FREE_FILE, basemend::KEYWORD_LIST_FILE, lists);
  check_beside(c, reference);
  std::sort(c.out.begin(), c.out.end());
  return std::move(c.out);
}

std::string violation_line(const Violation& violation) {
  return violation.file + " " + std::to_string(violation.offset) + ": " + violation.what;
}

}  // namespace orq::orqtb
