// Textbase fixtures: the seven files of a target textbase, supplemental
// textbases and tempsaved text files, built from text descriptions.
#include "testing/textbase_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "formats/byte_order.h"
#include "formats/keyword_file.h"
#include "formats/textbase_header.h"
#include "testing/textbase_header_fixture.h"

namespace orq::testing {

namespace {

// The builder's setters only queue items and settings; build() turns them into bytes. It walks the
// items in call order, appending text records and keyword lists and numbering keywords as they
// appear, and notes each offset from the size of the vector just before appending. The two indexes
// come afterwards from those notes, once the highest text number is known. The write functions and
// text_file() all go through build(), while tempsaved files need only a header and
// encode_text_record().
constexpr uint8_t RECORD_START = 0xFE;
constexpr uint8_t HEADER_END = 0xFF;
constexpr uint8_t PREVIOUS_MARKER = 0x92;
constexpr uint32_t RECORD_TAIL = 4;  // terminator and three zero bytes

void append_text(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The zero tail is added here and not by encode_text_record, so the record sizes kept as lengths
// stop short of the terminator.
void append_record(std::vector<uint8_t>& out, const std::vector<uint8_t>& record) {
  out.insert(out.end(), record.begin(), record.end());
  out.insert(out.end(), RECORD_TAIL, 0);
}

// Numbers every keyword of the keyword file in order of first use.
struct KeywordNumbering {
  std::vector<uint8_t> records;
  std::map<std::string, uint32_t> numbers;

  // A keyword's number is the file offset of its record divided by four, so it must be taken
  // before the record is appended. With records starting at byte 24 (the 18-byte header and six
  // zero bytes), the first keyword gets 24 / 4 = 6.
  uint32_t number_of(std::string_view stored) {
    // Looking up by this form makes "alpha", "!alpha" and "Alpha" share one record and one number.
    const std::string keyword = keyword_lookup_form_of(stored);
    auto found = numbers.find(keyword);
    if (found != numbers.end()) return found->second;
    const uint32_t number =
        static_cast<uint32_t>((formats::KEYWORD_RECORDS_OFFSET + records.size()) / 4);
    formats::append_keyword_record(records, keyword);
    numbers.emplace(keyword, number);
    return number;
  }
};

std::vector<uint8_t> header(const std::string& name, uint16_t version, uint32_t generation,
                            uint8_t spare) {
  return make_textbase_header(name, version, generation, spare);
}

void put_free_entries(std::vector<uint8_t>& out,
                      const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
  for (const auto& [offset, length] : entries) {
    formats::put_u32(out, offset);
    formats::put_u32(out, length);
  }
}

}  // namespace

// With the defaults and the body "New" the result is 24 bytes: 4 for start, marker and number, 9
// for the long key, 7 for the stamp, 1 for the header end and 3 for the body. The short key saves
// 4 of them.
std::vector<uint8_t> encode_text_record(const TextSpec& text, uint8_t marker) {
  std::vector<uint8_t> record = {RECORD_START, marker};
  formats::put_u16(record, text.number);
  if (text.short_key) {
    record.push_back(0x34);
    formats::put_u32(record, text.key1);
  } else {
    record.push_back(0x08);
    formats::put_u32(record, text.key1);
    formats::put_u32(record, text.key2);
  }
  if (text.stamp) {
    const Stamp& s = *text.stamp;
    record.insert(record.end(), {0x06, s.day, s.month, s.year, s.hour, s.minute, s.second});
  }
  // An empty list still writes the field's tag byte, unlike nullopt, which leaves the field out.
  if (text.keywords) {
    record.push_back(0x1F);
    for (const std::string& keyword : *text.keywords) {
      append_text(record, keyword);
      record.push_back(0);
    }
  }
  record.push_back(HEADER_END);
  append_text(record, text.body);
  for (const Reference& reference : text.references) {
    record.push_back(RECORD_START);
    record.push_back(reference.tag);
    formats::put_u16(record, reference.number);
    // The qualifier makes these groups 7 bytes long; the others take 5.
    if (reference.tag == 'T' || reference.tag == 'd') formats::put_u16(record, reference.qualifier);
    record.push_back(HEADER_END);
  }
  return record;
}

std::string keyword_lookup_form_of(std::string_view stored) {
  // Just one "!" goes: "!beta" gives "Beta", but "!!beta" gives "!beta". An empty string stays
  // empty.
  if (!stored.empty() && stored.front() == '!') stored.remove_prefix(1);
  std::string keyword(stored);
  if (!keyword.empty() && keyword[0] >= 'a' && keyword[0] <= 'z') {
    keyword[0] = static_cast<char>(keyword[0] - 'a' + 'A');
  }
  return keyword;
}

// The day takes bits 0-4, the month bits 5-8 and the year bits 9-14. The default stamp (1, 1, 20)
// gives 1 + 32 + 10240 = 10273. Larger values are cut to their field, so year 64 is stored as 0.
uint16_t stamp_date_word(const Stamp& stamp) {
  return static_cast<uint16_t>((stamp.day & 0x1F) | ((stamp.month & 0x0F) << 5) |
                               ((stamp.year & 0x3F) << 9));
}

TextbaseBuilder::TextbaseBuilder(std::string name) : name_(std::move(name)) {}

TextbaseBuilder& TextbaseBuilder::generation(uint32_t generation) {
  generation_ = generation;
  return *this;
}

TextbaseBuilder& TextbaseBuilder::spare(uint8_t spare) {
  spare_ = spare;
  return *this;
}

TextbaseBuilder& TextbaseBuilder::add_text(const TextSpec& text) {
  Item item;
  item.kind = Item::text;
  item.spec = text;
  items_.push_back(item);
  return *this;
}

TextbaseBuilder& TextbaseBuilder::add_keyword(std::string_view keyword) {
  Item item;
  item.kind = Item::keyword;
  item.keyword_text = std::string(keyword);
  items_.push_back(item);
  return *this;
}

TextbaseBuilder& TextbaseBuilder::free_gap(uint32_t bytes) {
  Item item;
  item.kind = Item::gap;
  item.gap_bytes = bytes;
  items_.push_back(item);
  return *this;
}

// Adds an entry only, no bytes in the text file, so a test can list any range, even one that
// overlaps a record.
TextbaseBuilder& TextbaseBuilder::text_free_entry(uint32_t offset, uint32_t length) {
  text_free_.emplace_back(offset, length);
  return *this;
}

TextbaseBuilder& TextbaseBuilder::list_free_entry(uint32_t offset, uint32_t length) {
  list_free_.emplace_back(offset, length);
  return *this;
}

// Repeated calls add up to a single gap with a single entry.
TextbaseBuilder& TextbaseBuilder::list_free_gap(uint32_t bytes) {
  list_gap_ += bytes;
  return *this;
}

// Sets a minimum: build() raises it when a text's number needs more entries.
TextbaseBuilder& TextbaseBuilder::index_entries(uint16_t count) {
  index_entries_ = count;
  return *this;
}

TextbaseFiles TextbaseBuilder::build() const {
  TextbaseFiles out;
  out.name = name_;
  std::vector<uint8_t> text = header(name_, formats::TEXT_FORMAT_VERSION, generation_, spare_);
  std::vector<uint8_t> lists = header(name_, formats::INDEX_FORMAT_VERSION, generation_, spare_);
  std::vector<std::pair<uint32_t, uint32_t>> text_free;
  KeywordNumbering keywords;
  // Where a text's keyword list lies in TKY; a text without a keyword field gets no place, and its
  // index entry stays zero.
  struct ListPlace {
    uint32_t offset = 0;
    uint16_t length = 0;
  };
  std::map<uint16_t, ListPlace> list_places;
  uint32_t entries = index_entries_;

  for (const Item& item : items_) {
    // Numbered at once, so that its place among the texts' keywords follows the call order.
    if (item.kind == Item::keyword) {
      keywords.number_of(item.keyword_text);
      continue;
    }
    if (item.kind == Item::gap) {
      // The offset is read before the zeros go in, so it points at the start of the gap.
      text_free.emplace_back(static_cast<uint32_t>(text.size()), item.gap_bytes);
      text.insert(text.end(), item.gap_bytes, 0);
      continue;
    }
    const TextSpec& spec = item.spec;
    TextPlacement place;
    if (spec.previous_body) {
      // The previous version differs from the current one in marker and body only; key, number,
      // stamp, keywords and references are copied.
      TextSpec previous = spec;
      previous.body = *spec.previous_body;
      const std::vector<uint8_t> record = encode_text_record(previous, PREVIOUS_MARKER);
      place.previous_offset = static_cast<uint32_t>(text.size());
      place.previous_length = static_cast<uint32_t>(record.size());
      append_record(text, record);
    }
    const std::vector<uint8_t> record = encode_text_record(spec);
    // Taken after any previous version has been appended, since that one lies in front.
    place.offset = static_cast<uint32_t>(text.size());
    place.length = static_cast<uint32_t>(record.size());
    append_record(text, record);
    // If a number is added twice, both records stay in the text file but the later placement
    // replaces the earlier.
    out.placement[spec.number] = place;
    // The sum is 32 bits wide, so text number 65535 gives 65536 entries instead of wrapping to 0.
    entries = std::max<uint32_t>(entries, spec.number + 1u);

    if (spec.keywords) {
      // A list is the text number, 0xFFFF, the keyword numbers in stored order and a closing zero,
      // each 16 bits: two keywords make 10 bytes.
      std::vector<uint8_t> list;
      formats::put_u16(list, spec.number);
      formats::put_u16(list, 0xFFFF);
      for (const std::string& keyword : *spec.keywords) {
        formats::put_u16(list, static_cast<uint16_t>(keywords.number_of(keyword)));
      }
      formats::put_u16(list, 0);
      list_places[spec.number] = {static_cast<uint32_t>(lists.size()),
                                  static_cast<uint16_t>(list.size())};
      lists.insert(lists.end(), list.begin(), list.end());
    }
  }

  std::vector<uint8_t> text_index =
      header(name_, formats::INDEX_FORMAT_VERSION, generation_, spare_);
  // Copied while text_index holds nothing but its header, so both indexes start with the same one.
  std::vector<uint8_t> list_index = text_index;
  // Entries are found by position, so every number below the limit gets one: 16 bytes in TIX and 6
  // in TPT. After the 18-byte header, text 7 is at 18 + 7 * 16 = 130 in TIX and at 18 + 7 * 6 = 60
  // in TPT.
  for (uint32_t n = 0; n < entries; ++n) {
    const auto placed = out.placement.find(static_cast<uint16_t>(n));
    if (placed == out.placement.end()) {
      text_index.insert(text_index.end(), 16, 0);
    } else {
      const TextSpec* spec = nullptr;
      for (const Item& item : items_) {
        // The scan runs on to the last match, which agrees with the placement kept for a repeated
        // number. A match exists, because placements are made from text items only.
        if (item.kind == Item::text && item.spec.number == n) spec = &item.spec;
      }
      formats::put_u16(text_index, static_cast<uint16_t>(n));
      formats::put_u32(text_index, placed->second.offset);
      formats::put_u16(text_index, static_cast<uint16_t>(placed->second.length));
      formats::put_u16(text_index, spec->stamp ? stamp_date_word(*spec->stamp) : 0);
      formats::put_u32(text_index, placed->second.previous_offset);
      formats::put_u16(text_index, static_cast<uint16_t>(placed->second.previous_length));
    }
    const auto listed = list_places.find(static_cast<uint16_t>(n));
    formats::put_u32(list_index, listed == list_places.end() ? 0 : listed->second.offset);
    formats::put_u16(list_index, listed == list_places.end() ? 0 : listed->second.length);
  }

  std::vector<uint8_t> keyword_file =
      header(name_, formats::INDEX_FORMAT_VERSION, generation_, spare_);
  // These zeros fill the space between header and first record; the keyword numbers count on
  // records starting at KEYWORD_RECORDS_OFFSET.
  keyword_file.insert(keyword_file.end(), 6, 0);
  keyword_file.insert(keyword_file.end(), keywords.records.begin(), keywords.records.end());

  // Gaps come first in FTX and the raw entries after them, whereas in FKY the raw entries lead.
  text_free.insert(text_free.end(), text_free_.begin(), text_free_.end());
  std::vector<uint8_t> text_free_file =
      header(name_, formats::TEXT_FORMAT_VERSION, generation_, spare_);
  put_free_entries(text_free_file, text_free);
  std::vector<std::pair<uint32_t, uint32_t>> list_free = list_free_;
  if (list_gap_ > 0) {
    // The gap is placed after the last list, so this must run once all lists are in and before
    // lists is moved out.
    list_free.emplace_back(static_cast<uint32_t>(lists.size()), list_gap_);
    lists.insert(lists.end(), list_gap_, 0);
  }
  std::vector<uint8_t> list_free_file =
      header(name_, formats::TEXT_FORMAT_VERSION, generation_, spare_);
  put_free_entries(list_free_file, list_free);

  out.files["ORQ"] = std::move(text);
  out.files["KEY"] = std::move(keyword_file);
  out.files["TKY"] = std::move(lists);
  out.files["TIX"] = std::move(text_index);
  out.files["TPT"] = std::move(list_index);
  out.files["FTX"] = std::move(text_free_file);
  out.files["FKY"] = std::move(list_free_file);
  out.keyword_numbers = std::move(keywords.numbers);
  return out;
}

void TextbaseBuilder::write(const std::string& dir) const { write_textbase_files(dir, build()); }

std::vector<uint8_t> TextbaseBuilder::text_file() const { return build().files.at("ORQ"); }

void TextbaseBuilder::write_supplemental(const std::string& dir) const {
  // Only the file name is fixed; the header inside still carries name_.
  write_fixture_file(dir + "/BASEMEND.ORQ", text_file());
}

std::vector<uint8_t> TextbaseBuilder::tempsaved_file(const TextSpec& text) const {
  std::vector<uint8_t> bytes = header(name_, formats::INDEX_FORMAT_VERSION, generation_, spare_);
  const std::vector<uint8_t> record = encode_text_record(text);
  // Added without append_record, which would put the zero tail behind it.
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

void TextbaseBuilder::write_tempsaved(const std::string& dir, std::string_view extension,
                                      const TextSpec& text) const {
  write_fixture_file(dir + "/" + name_ + "." + std::string(extension), tempsaved_file(text));
}

MemoryTextbase memory_textbase(const TextbaseFiles& files) {
  MemoryTextbase textbase;
  for (const auto& [extension, bytes] : files.files) {
    textbase.files[extension] = std::make_unique<MemoryFile>(bytes);
  }
  return textbase;
}

void write_textbase_files(const std::string& dir, const TextbaseFiles& files) {
  // Writes whatever the map holds, so a test can erase an extension first to leave that file out.
  for (const auto& [extension, bytes] : files.files) {
    write_fixture_file(dir + "/" + files.name + "." + extension, bytes);
  }
}

void write_fixture_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close() so that a failure while flushing is caught too.
  if (!out) {
    std::fprintf(stderr, "textbase fixture: cannot write %s\n", path.c_str());
    std::abort();
  }
}

}  // namespace orq::testing
