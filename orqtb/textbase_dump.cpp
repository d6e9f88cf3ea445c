// Building the dump's document from a textbase image.
#include "orqtb/textbase_dump.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "basemend/text_record.h"
#include "formats/byte_order.h"
#include "formats/textbase_header.h"
#include "orqtb/quoting.h"
#include "orqtb/text_walk.h"
#include "orqtb/textbase_view.h"

namespace orq::orqtb {

namespace {

using D = Document;

// The year fields of both date forms below count from this year; being 6 bits wide, they reach
// 2043.
constexpr int DOS_EPOCH_YEAR = 1980;

// The 64-bit signed parameter takes unsigned 32-bit offsets, lengths and stamps without turning
// large ones negative.
D num(int64_t value) { return D::number(value); }

// A file whose header cannot be decoded still yields its name and size, with a "header" member in
// place of version, textbase, spare and generation. A reader can tell the two shapes apart by that
// member.
D header_of(const ImageFile& file) {
  D d = D::object();
  d.add("name", D::text(file.name));
  d.add("size", num(static_cast<int64_t>(file.bytes.size())));
  formats::TextbaseHeader header;
  if (!formats::decode_textbase_header(file.bytes, &header)) {
    d.add("header", D::text("not a valid ORQ file"));
    return d;
  }
  d.add("version", D::text(hex16(header.version)));
  d.add("textbase", D::text(formats::textbase_name_text(header.name)));
  d.add("spare", num(header.spare));
  d.add("generation", num(header.generation));
  return d;
}

D key_of(const basemend::TextKey& key) {
  D d = D::object();
  d.add("part1", num(key.part1));
  d.add("part2", num(key.part2));
  return d;
}

// Works together with stamp_text and date_word_text, which return exactly "none" for a zero value.
// Changing that word there without changing it here would put the word into the document instead
// of an empty value.
D optional_text(const std::string& text) { return text == "none" ? D() : D::text(text); }

// A byte that is neither of the two named tags counts as retired, 0x82 for instance, so callers
// must pass the tag of something already recognised as a record.
const char* marker_name(uint8_t marker) {
  switch (marker) {
    case basemend::TAG_CURRENT:
      return "current";
    case basemend::TAG_PREVIOUS:
      return "previous";
    default:
      return "retired";
  }
}

// Key, stamp, keywords and references of the record at `start`.
void add_record_fields(D& d, std::span<const uint8_t> bytes, uint32_t start, uint32_t length) {
  // Both start and length refer to bytes, the whole file, not to a slice that begins at the
  // record.
  const RecordFields fields = record_fields(bytes, start, length);
  d.add("key", key_of(fields.summary.key));
  d.add("stamp", optional_text(stamp_text(fields.summary.stamp)));
  // Keeps two cases apart: a record with an empty keyword field gives an empty array, one without
  // the field gives an empty value.
  if (fields.has_keyword_field) {
    D& keywords = d.add("keywords", D::array());
    for (const std::string& k : fields.keywords) keywords.push(D::text(k));
  } else {
    d.add("keywords", D());
  }
  // Key, stamp and keywords have been added by now even for an unsound record; just the references
  // are replaced by a note.
  if (!fields.sound) {
    d.add("references", D::text("not read: the record is unsound"));
    return;
  }
  D& references = d.add("references", D::array());
  for (const ReferenceField& r : fields.references) {
    D& ref = references.push(D::object());
    ref.add("at", num(r.offset));
    ref.add("tag", D::text(std::string(1, static_cast<char>(r.tag))));
    ref.add("number", num(r.number));
    // The member is left out when the reference has no qualifier, so a stored qualifier of 0 stays
    // distinguishable.
    if (r.qualifier) ref.add("qualifier", num(*r.qualifier));
  }
}

// Offset 0 means that there is no such version; the length is then dropped, whatever it holds.
D link(uint32_t offset, uint16_t length) {
  if (offset == 0) return D();
  D d = D::object();
  d.add("offset", num(offset));
  d.add("length", num(length));
  return d;
}

// Follows the text index, so a record that no entry names does not appear here but in
// dump_records. Damaged entries are shown as they are, with a note where no record can be read.
D dump_texts(const TextbaseImage& image) {
  const std::span<const uint8_t> text = image.file(basemend::TEXT_FILE).bytes;
  D texts = D::array();
  for (const TextIndexSlot& slot : text_index_slots(image.file(basemend::TEXT_INDEX_FILE).bytes)) {
    const basemend::TextIndexEntry& e = slot.entry;
    if (e.current_offset == 0 && e.previous_offset == 0) continue;
    D& t = texts.push(D::object());
    // This number comes from the slot's position, the one inside index_entry from its stored
    // bytes; showing both makes a mismatch visible.
    t.add("number", num(slot.number));
    D& entry = t.add("index_entry", D::object());
    entry.add("at", num(slot.at));
    entry.add("number", num(e.number));
    entry.add("date", optional_text(date_word_text(e.date_word)));
    t.add("current", link(e.current_offset, e.current_length));
    t.add("previous", link(e.previous_offset, e.previous_length));
    // The bounds come first, so that the two reads after them stay inside the file. The size_t
    // operand widens the sum: in 32 bits, an offset of 0xFFFFFFFF plus 2 would wrap to 1 and pass.
    // A text with just a previous version has offset 0 and fails the first condition.
    const bool current_record = e.current_offset >= formats::TEXTBASE_HEADER_SIZE &&
                                e.current_offset + size_t{2} < text.size() &&
                                text[e.current_offset] == basemend::RECORD_START &&
                                text[e.current_offset + 1] == basemend::TAG_CURRENT;
    if (!current_record) {
      t.add("record", D::text("no current record at the current offset"));
      continue;
    }
    // The record's own length is preferred, and the index's length serves when none can be found.
    // The "current" member keeps the index's figure, so a difference is not hidden.
    const std::optional<uint32_t> length = record_length(text, e.current_offset);
    add_record_fields(t, text, e.current_offset, length.value_or(e.current_length));
  }
  return texts;
}

D record_entry(const WalkedRecord& r) {
  D d = D::object();
  d.add("offset", num(r.summary.start));
  d.add("kind", D::text(marker_name(r.marker)));
  d.add("number", num(r.summary.number));
  // Without a terminator the end of the record is unknown, so no length is given.
  d.add("length", r.terminated ? num(r.summary.length) : D());
  return d;
}

D dump_records(const TextWalk& walk) {
  std::vector<WalkedRecord> all = walk.current;
  all.insert(all.end(), walk.versions.begin(), walk.versions.end());
  // The walk keeps current records and other versions in separate lists; sorting by start restores
  // file order. Stability puts a current record first should two starts be equal.
  std::stable_sort(all.begin(), all.end(), [](const WalkedRecord& a, const WalkedRecord& b) {
    return a.summary.start < b.summary.start;
  });
  D records = D::array();
  for (const WalkedRecord& r : all) records.push(record_entry(r));
  return records;
}

D dump_free_space(const ImageFile& file) {
  D d = D::object();
  d.add("file", D::text(file.name));
  const std::optional<std::vector<FreeSlot>> slots = free_slots(file.bytes);
  if (!slots) {
    d.add("extents", D::text("not read: longer than 65535 bytes"));
    return d;
  }
  int64_t unused = 0;
  D extents = D::array();
  for (const FreeSlot& slot : *slots) {
    // A zero in either field marks the slot as unused, so one with an offset but length 0 is
    // counted, not listed.
    if (slot.extent.offset == 0 || slot.extent.length == 0) {
      ++unused;
      continue;
    }
    D& x = extents.push(D::object());
    x.add("at", num(slot.at));
    x.add("offset", num(slot.extent.offset));
    x.add("length", num(slot.extent.length));
  }
  d.add("unused_slots", num(unused));
  d.add("extents", std::move(extents));
  return d;
}

D dump_keywords(const KeywordRecords& records) {
  D keywords = D::array();
  for (const KeywordEntry& entry : records.entries) {
    D& k = keywords.push(D::object());
    k.add("number", num(entry.record.number));
    k.add("offset", num(entry.record.offset));
    k.add("keyword", D::text(std::string(entry.record.keyword)));
  }
  return keywords;
}

D dump_keyword_lists(const TextbaseImage& image, const KeywordRecords& records) {
  // The values are views, not copies, so the keyword data behind records must live as long as this
  // map, which ends with the function. If a number occurred twice, the later keyword would win.
  std::map<uint32_t, std::string_view> words;
  for (const KeywordEntry& entry : records.entries) words[entry.record.number] = entry.record.keyword;
  const std::span<const uint8_t> lists = image.file(basemend::KEYWORD_LIST_FILE).bytes;
  D out = D::array();
  for (const KeywordListSlot& slot :
       keyword_list_slots(image.file(basemend::KEYWORD_LIST_INDEX_FILE).bytes)) {
    if (slot.entry.offset == 0 && slot.entry.length == 0) continue;
    D& l = out.push(D::object());
    l.add("text", num(slot.number));
    l.add("at", num(slot.at));
    l.add("offset", num(slot.entry.offset));
    l.add("length", num(slot.entry.length));
    const std::optional<std::vector<uint16_t>> values = keyword_list_values(lists, slot.entry);
    if (!values) {
      l.add("values", D::text("not read: outside the keyword list file"));
      continue;
    }
    D& stored = l.add("values", D::array());
    for (uint16_t v : *values) stored.push(num(v));
    D& named = l.add("keywords", D::array());
    // Skips the text number and the 0xFFFF mark in front and the closing zero behind: a list of 5
    // values gives the keywords at 2 and 3. Writing i + 1 on the left avoids size() - 1, which
    // would wrap for an empty list.
    for (size_t i = 2; i + 1 < values->size(); ++i) {
      const auto word = words.find((*values)[i]);
      // A number without a keyword leaves an empty value, so the names stay in step with the
      // stored numbers.
      named.push(word == words.end() ? D() : D::text(std::string(word->second)));
    }
  }
  return out;
}

D dump_tempsaved(const ImageFile& file) {
  D d = header_of(file);
  // Returning here also keeps the subtraction below from wrapping for a file shorter than a
  // header.
  if (file.bytes.size() <= formats::TEXTBASE_HEADER_SIZE) {
    d.add("text", D());
    return d;
  }
  const std::span<const uint8_t> record(file.bytes.data() + formats::TEXTBASE_HEADER_SIZE,
                                        file.bytes.size() - formats::TEXTBASE_HEADER_SIZE);
  D& text = d.add("text", D::object());
  const basemend::RecordSummary summary = basemend::parse_record_header(record, 1, 0);
  text.add("number", num(summary.number));
  text.add("length", num(static_cast<int64_t>(record.size())));
  // The record runs to the end of the file (its terminator is not stored).
  add_record_fields(text, file.bytes, formats::TEXTBASE_HEADER_SIZE,
                    static_cast<uint32_t>(record.size()));
  return d;
}

}  // namespace

// From the top bit down: year 6 bits, month 4, day 5, hour 5, minute 6, second 6. For example
// 0x3CCEE149 gives 15, 3, 7, 14, 5, 9 and prints as 1995-03-07 14:05:09. Fields are not
// range-checked, so a damaged stamp may show month 15 or minute 63.
std::string stamp_text(uint32_t stamp) {
  if (stamp == 0) return "none";
  char out[40];
  std::snprintf(out, sizeof out, "%04u-%02u-%02u %02u:%02u:%02u",
                DOS_EPOCH_YEAR + ((stamp >> 26) & 0x3F), (stamp >> 22) & 0x0F, (stamp >> 17) & 0x1F,
                (stamp >> 12) & 0x1F, (stamp >> 6) & 0x3F, stamp & 0x3F);
  return out;
}

// Day in the low 5 bits, month in the next 4, year in the 6 above; the top bit is ignored. 0x1E67
// gives 15, 3, 7 and prints as 1995-03-07. The unsigned masks matter because a uint16_t promotes
// to int, while the format expects unsigned values.
std::string date_word_text(uint16_t date_word) {
  if (date_word == 0) return "none";
  char out[24];
  std::snprintf(out, sizeof out, "%04u-%02u-%02u", DOS_EPOCH_YEAR + ((date_word >> 9) & 0x3Fu),
                (date_word >> 5) & 0x0Fu, date_word & 0x1Fu);
  return out;
}

Document dump_textbase(const TextbaseImage& image) {
  D d = D::object();
  d.add("textbase", D::text(image.textbase));
  D& files = d.add("files", D::array());
  for (const ImageFile& file : image.files) files.push(header_of(file));
  D& lock = d.add("lock_file", D::object());
  lock.add("name", D::text(image.lock_name));
  lock.add("present", D::boolean(image.lock_present));
  if (image.lock_present) lock.add("size", num(image.lock_size));
  D& marker = d.add("in_progress_marker", D::object());
  marker.add("name", D::text(image.marker_name));
  marker.add("present", D::boolean(image.marker_present));
  if (image.marker_present)
    marker.add("note", D::text("an update is running or did not finish: the files may not fit together"));
  D& leftovers = d.add("leftover_work", D::array());
  for (const std::string& name : image.leftovers) leftovers.push(D::text(name));
  D& tempsaved = d.add("tempsaved", D::array());
  for (const ImageFile& file : image.tempsaved) tempsaved.push(dump_tempsaved(file));
  d.add("texts", dump_texts(image));
  // Found by walking the text file rather than through the index, so this can be compared with
  // "texts" to spot records that the index does not name.
  d.add("records", dump_records(walk_text_file(image.file(basemend::TEXT_FILE).bytes)));
  d.add("text_free_space", dump_free_space(image.file(basemend::TEXT_FREE_FILE)));
  d.add("keyword_list_free_space", dump_free_space(image.file(basemend::KEYWORD_LIST_FREE_FILE)));
  // Kept in a local because the keyword lists need the same records to turn numbers into words.
  const KeywordRecords records = keyword_records(image.file(basemend::KEYWORD_FILE).bytes);
  d.add("keywords", dump_keywords(records));
  d.add("keyword_lists", dump_keyword_lists(image, records));
  return d;
}

// There is no index to follow here, so offsets and lengths come from the walk alone. Current
// records are listed with their fields; the other versions appear just in "records".
Document dump_supplemental(const ImageFile& file) {
  D d = D::object();
  d.add("supplemental", header_of(file));
  const TextWalk walk = walk_text_file(file.bytes);
  D& texts = d.add("texts", D::array());
  for (const WalkedRecord& r : walk.current) {
    D& t = texts.push(D::object());
    t.add("number", num(r.summary.number));
    t.add("offset", num(r.summary.start));
    t.add("length", num(r.summary.length));
    add_record_fields(t, file.bytes, r.summary.start, r.summary.length);
  }
  d.add("records", dump_records(walk));
  return d;
}

}  // namespace orq::orqtb
