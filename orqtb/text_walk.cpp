// The whole-file walk over the records of a text file.
#include "orqtb/text_walk.h"

#include <algorithm>

#include "basemend/keyword_list.h"
#include "basemend/record_scanner.h"
#include "basemend/reference_translation.h"
#include "formats/byte_order.h"
#include "formats/textbase_header.h"

namespace orq::orqtb {

namespace {

using basemend::HEADER_END;
using basemend::RECORD_START;

// Walks a text file held in memory once from front to back and sorts its groups, each running from
// a 0xFE to the next 0xFF, into current records, older versions and findings. walk_text_file finds
// the group edges and the terminators, and take_group decides by the marker byte what a group
// means. Both work on one Walk, whose pending record stays open from its header until a zero byte
// outside a group closes it or drop_pending gives it up. record_length and record_fields instead
// read a single record whose start is already known.
size_t find_byte(std::span<const uint8_t> bytes, size_t from, size_t to, uint8_t value) {
  return static_cast<size_t>(
      std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                bytes.begin() + static_cast<std::ptrdiff_t>(to), value) -
      bytes.begin());
}

struct Walk {
  std::span<const uint8_t> bytes;
  TextWalk out;
  std::optional<WalkedRecord> pending;  // a current record whose body is being passed
  // A group that begins below this offset is part of a version already taken. A version without a
  // terminator sets it to the file size, so no further version is taken after that one.
  uint32_t versions_end = 0;            // end of the last version record taken

  void find(size_t offset, std::string what, bool refused) {
    out.findings.push_back(WalkFinding{static_cast<uint32_t>(offset), std::move(what), refused});
  }
  void drop_pending(const std::string& why) {
    if (!pending) return;
    find(pending->summary.start,
         "current record of text " + std::to_string(pending->summary.number) +
             " has no terminator " + why + "; BASEMEND passes it over",
         false);
    pending.reset();
  }
};

void take_version(Walk& w, size_t f) {
  if (f < w.versions_end) return;  // a group inside the body of a version
  WalkedRecord record;
  record.marker = w.bytes[f + 1];
  record.summary = basemend::parse_record_header(w.bytes.subspan(f), 1, static_cast<uint32_t>(f));
  const std::optional<uint32_t> length = record_length(w.bytes, static_cast<uint32_t>(f));
  record.terminated = length.has_value();
  record.summary.length = length.value_or(0);
  // A version at 200 with length 30 has its terminator at 230, so the next version can begin at
  // 231 at the earliest.
  w.versions_end = length ? static_cast<uint32_t>(f) + *length + 1 : static_cast<uint32_t>(w.bytes.size());
  w.out.versions.push_back(record);
}

// The group from the 0xFE at f through the 0xFF at e.
void take_group(Walk& w, size_t f, size_t e) {
  const std::span<const uint8_t> group = w.bytes.subspan(f, e - f + 1);
  const uint8_t marker = w.bytes[f + 1];
  // Tested before anything else and without regard to versions_end, so a 0x72 group inside the
  // body of a previous version still opens a current record.
  if (marker == basemend::TAG_CURRENT) {
    // Neither check stops the walk: a refused header still becomes the pending record, and the
    // rest of the file is examined as well.
    if (group.size() > basemend::SCAN_WINDOW)
      w.find(f, "current record header is longer than 4096 bytes; BASEMEND refuses the textbase",
             true);
    if (!basemend::header_is_sound(group))
      w.find(f, "current record header is unsound (holds 0xFE, or its fields do not end at its 0xFF); BASEMEND refuses the textbase",
             true);
    w.drop_pending("before the next current record at " + std::to_string(f));
    WalkedRecord record;
    record.marker = marker;
    record.summary = basemend::parse_record_header(group, 1, static_cast<uint32_t>(f));
    w.pending = record;
    return;
  }
  // While a current record is open, a group marked 0x92 or 0x82 counts as part of its body: it is
  // checked for soundness but not listed as a version.
  if (w.pending) {
    if (!basemend::group_is_sound(group))
      w.find(f, "unsound field group in the body of the current record at " +
                    std::to_string(w.pending->summary.start) + "; BASEMEND refuses the textbase",
             true);
    return;
  }
  if (marker == basemend::TAG_PREVIOUS || marker == basemend::TAG_RETIRED) take_version(w, f);
}

}  // namespace

std::optional<uint32_t> record_length(std::span<const uint8_t> bytes, uint32_t start) {
  const size_t size = bytes.size();
  if (start >= size) return std::nullopt;
  // The search for the terminator starts behind the header's 0xFF, because a header may hold zeros
  // itself. With FE 72 02 00 FF 'a' 'b' 00 at 10, the zero at 13 is skipped, the one at 17 ends
  // the record, and the length is 7.
  size_t i = find_byte(bytes, start, size, HEADER_END);
  if (i == size) return std::nullopt;
  ++i;
  for (;;) {
    const size_t f = find_byte(bytes, i, size, RECORD_START);
    const size_t z = find_byte(bytes, i, f, 0);
    if (z < f) return static_cast<uint32_t>(z - start);
    if (f == size) return std::nullopt;
    const size_t e = find_byte(bytes, f, size, HEADER_END);
    if (e == size) return std::nullopt;
    i = e + 1;
  }
}

TextWalk walk_text_file(std::span<const uint8_t> bytes) {
  Walk w;
  w.bytes = bytes;
  const size_t size = bytes.size();
  size_t i = std::min(size, formats::TEXTBASE_HEADER_SIZE);
  while (i < size) {
    const size_t f = find_byte(bytes, i, size, RECORD_START);
    if (w.pending) {
      // Only the bytes before the next 0xFE are searched, so a zero inside a group cannot end the
      // record. The walk then resumes right behind the terminator with nothing pending.
      const size_t z = find_byte(bytes, i, f, 0);
      if (z < f) {
        w.pending->summary.length = static_cast<uint32_t>(z) - w.pending->summary.start;
        w.pending->terminated = true;
        w.out.current.push_back(*w.pending);
        w.pending.reset();
        i = z + 1;
        continue;
      }
    }
    if (f == size) break;
    const size_t e = find_byte(bytes, f, size, HEADER_END);
    if (e == size) {
      // With a record pending, the unfinished group is covered by the finding of drop_pending
      // instead, so one cut does not give two findings.
      if (f + 1 < size && bytes[f + 1] == basemend::TAG_CURRENT && !w.pending)
        w.find(f, "current record header has no end (0xFF) before the end of the file", false);
      w.drop_pending("before the end of the file");
      break;
    }
    take_group(w, f, e);
    i = e + 1;
  }
  // Reached with a record still open when no 0xFE is left or when the last group ends on the
  // file's last byte; otherwise this does nothing.
  w.drop_pending("before the end of the file");
  return std::move(w.out);
}

RecordFields record_fields(std::span<const uint8_t> bytes, uint32_t start, uint32_t length) {
  RecordFields fields;
  // The sum is formed in size_t so that it cannot wrap at 32 bits. `start` itself must not lie
  // beyond the end of the bytes.
  const size_t end = std::min<size_t>(bytes.size(), size_t{start} + length);
  std::vector<uint8_t> record(bytes.begin() + start, bytes.begin() + static_cast<std::ptrdiff_t>(end));
  fields.summary = basemend::parse_record_header(record, 1, start);
  fields.summary.length = length;
  const basemend::KeywordField keywords = basemend::find_keyword_field(record);
  fields.has_keyword_field = keywords.present;
  for (std::string_view k : keywords.keywords) fields.keywords.emplace_back(k);
  // collect_references may zero the numbers of references beyond the
  // 2047th; it works on this copy.
  const std::optional<std::vector<size_t>> tags =
      basemend::collect_references(record, record.size());
  fields.sound = tags.has_value();
  if (!tags) return fields;
  for (size_t tag : *tags) {
    ReferenceField ref;
    // Tags are positions within the copy, hence the added start: tag 12 of a record at 100 is
    // reported at 112, with its number read at 13 and a qualifier at 15 of the copy.
    ref.offset = start + static_cast<uint32_t>(tag);
    ref.tag = record[tag];
    formats::get_u16(record, tag + 1, &ref.number);
    uint16_t qualifier = 0;
    if ((ref.tag == basemend::TAG_REF_T || ref.tag == basemend::TAG_REF_D) &&
        formats::get_u16(record, tag + 3, &qualifier))
      ref.qualifier = qualifier;
    fields.references.push_back(ref);
  }
  return fields;
}

}  // namespace orq::orqtb
