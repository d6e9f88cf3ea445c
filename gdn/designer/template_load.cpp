// Reading a template object item by item.
#include "gdn/designer/template_load.h"

#include <array>
#include <memory>
#include <vector>

#include "formats/byte_order.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/template_items.h"

namespace orq::gdn {
namespace {

// Buffered byte reader over a file; false once a read fails or the file ends.
class ByteReader {
 public:
  explicit ByteReader(platform::File& file) : file_(file) {}

  // Both positions start at 0, so the first call fills the buffer before it takes a byte.
  bool byte(uint8_t* out) {
    if (pos_ == end_ && !refill()) return false;
    *out = buffer_[pos_++];
    return true;
  }
  // On failure, out keeps the bytes read so far; a count of 0 succeeds with an empty string.
  bool bytes(size_t n, std::string* out) {
    out->clear();
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = 0;
      if (!byte(&b)) return false;
      out->push_back(static_cast<char>(b));
    }
    return true;
  }
  // Going through byte() lets a word straddle two buffer fills.
  bool word(uint16_t* out) {
    std::array<uint8_t, 2> b{};
    return byte(&b[0]) && byte(&b[1]) && formats::get_u16(b, 0, out);
  }

 private:
  bool refill() {
    size_t got = 0;
    // A read of zero bytes is the end of the file and is reported like a failed read.
    if (!file_.read(buffer_.data(), buffer_.size(), &got).ok() || got == 0) return false;
    pos_ = 0;
    end_ = got;
    return true;
  }

  platform::File& file_;
  std::array<uint8_t, 512> buffer_{};
  size_t pos_ = 0;
  size_t end_ = 0;
};

// The codes as read, translated once the body is complete.
struct RecordCodes {
  uint8_t type = TYPE_CODE_BASE;
  uint8_t alignment = ALIGNMENT_CODE_BASE;
  uint8_t keywording = KEYWORDING_CODE_BASE;
};

// The values a record has until its items say otherwise.
FieldRecord reader_defaults() {
  FieldRecord r;
  r.required = 1;
  return r;
}

// Without a zero byte, find gives npos and the whole string is kept.
std::string up_to_zero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// Reads the items of one body into the template. The slot counter names the record being filled,
// and a text line waits in text_line until its FINISH, so its POSITION may come before or after
// its TEXT.
struct BodyReader {
  BodyReader(ByteReader& r, Template& t) : in(r), tmpl(t) {}

  ByteReader& in;
  Template& tmpl;
  int slot = 0;
  FieldRecord scratch;  // records beyond the last slot (text lines only)
  RecordCodes scratch_codes;
  std::array<RecordCodes, MAX_FIELDS> codes{};
  bool text_pending = false;
  std::string text_line;

  // Once all slots are taken, the scratch record stands in, so text lines that follow a full field
  // table still have somewhere to keep their position.
  FieldRecord& record() { return slot < MAX_FIELDS ? tmpl.fields.records[static_cast<size_t>(slot)] : scratch; }
  RecordCodes& record_codes() { return slot < MAX_FIELDS ? codes[static_cast<size_t>(slot)] : scratch_codes; }

  bool length_is(uint8_t expected) {
    uint8_t n = 0;
    return in.byte(&n) && n == expected;
  }
  bool value_byte(uint8_t* out) { return length_is(1) && in.byte(out); }
  bool counted_text(std::string* out) {
    uint8_t n = 0;
    return in.byte(&n) && in.bytes(n, out);
  }

  // Text cells of the pending line at the current record's position.
  int place_text_line() {
    const FieldRecord& r = record();
    // The columns are inclusive: left 9 and right 10 give 2 characters. The shorter of this width
    // and the text decides how many cells are set, and a right edge before the left one sets none.
    const int count = r.right - r.left + 1;
    for (int i = 0; i < count && static_cast<size_t>(i) < text_line.size(); ++i) {
      const int row = r.top + 1;
      const int col = r.left + i + 1;
      if (!CellMap::in_map(row, col)) return ERROR_CELL_WRITE;
      tmpl.cells.set(row, col, CELL_TEXT, static_cast<uint8_t>(text_line[static_cast<size_t>(i)]));
    }
    return 0;
  }

  int item(uint8_t tag) {
    uint8_t v = 0;
    std::string text;
    switch (tag) {
      case ITEM_BEGIN:
        if (!length_is(0)) return ERROR_LOAD_READ;
        // The slot may still hold the values of a text line that borrowed it, so it is reset
        // before its items arrive.
        record() = reader_defaults();
        record_codes() = RecordCodes{};
        return 0;
      case ITEM_FINISH:
        if (!length_is(0)) return ERROR_LOAD_READ;
        // Only a record without text moves on to the next slot. A text line leaves the slot number
        // as it was, and the next record uses the same slot again.
        if (!text_pending) {
          ++slot;
          return 0;
        }
        text_pending = false;
        return place_text_line();
      case ITEM_NAME:
        // A name is what makes a record a field, so a name past the last slot is refused here,
        // whereas a text line without one may go on using the scratch record.
        if (!counted_text(&text) || slot >= MAX_FIELDS) return ERROR_LOAD_READ;
        record().name = text;
        return 0;
      case ITEM_VALID_CHARS:
        if (!counted_text(&text)) return ERROR_LOAD_READ;
        if (text.empty()) {
          record().valid_chars.reset();
        } else {
          record().valid_chars = text;
        }
        return 0;
      case ITEM_TEXT:
        if (!counted_text(&text_line)) return ERROR_LOAD_READ;
        text_pending = true;
        return 0;
      case ITEM_TYPE:
      case ITEM_SPARE:
      case ITEM_PROMPT:
      case ITEM_REQUIRED:
      case ITEM_ALIGNMENT:
      case ITEM_KEYWORDING:
        if (!value_byte(&v)) return ERROR_LOAD_READ;
        store_value(tag, v);
        return 0;
      case ITEM_POSITION:
      case ITEM_EXTENT: {
        std::string four;
        if (!length_is(4) || !in.bytes(4, &four)) return ERROR_LOAD_READ;
        std::array<uint8_t, 4> q{};
        for (size_t i = 0; i < 4; ++i) q[i] = static_cast<uint8_t>(four[i]);
        if (tag == ITEM_EXTENT) {
          tmpl.extent = q;
        } else {
          FieldRecord& r = record();
          r.top = q[0];
          r.left = q[1];
          r.bottom = q[2];
          r.right = q[3];
        }
        return 0;
      }
      default:  // unknown tags carry nothing; the next byte is the next tag
        return 0;
    }
  }

  // Type, alignment and keywording are kept aside as file codes because they are range-checked and
  // translated only after the whole body is read; the other values go straight into the record.
  void store_value(uint8_t tag, uint8_t v) {
    FieldRecord& r = record();
    RecordCodes& c = record_codes();
    if (tag == ITEM_TYPE) c.type = v;
    if (tag == ITEM_SPARE) r.spare_attribute = v;
    if (tag == ITEM_PROMPT) r.prompt_with_name = v;
    if (tag == ITEM_REQUIRED) r.required = v;
    if (tag == ITEM_ALIGNMENT) c.alignment = v;
    if (tag == ITEM_KEYWORDING) c.keywording = v;
  }

  // Reading stops at the END tag itself, without taking its length byte. A file that ends before
  // that tag gives a read error.
  int run() {
    for (;;) {
      uint8_t tag = 0;
      if (!in.byte(&tag)) return ERROR_LOAD_READ;
      if (tag == ITEM_END) return 0;
      if (const int error = item(tag); error != 0) return error;
    }
  }
};

// The sum is computed as int, so it cannot wrap at 255. With base 41 and the seven alignment
// codes, 47 passes and 48 does not.
bool code_in(uint8_t code, uint8_t base, int count) { return code >= base && code < base + count; }

// Frame coordinates, parameter values and in-use marks of the named slots.
int commit_named_slots(Template& tmpl, const std::array<RecordCodes, MAX_FIELDS>& codes) {
  for (size_t slot = 0; slot < MAX_FIELDS; ++slot) {
    FieldRecord& r = tmpl.fields.records[slot];
    // Slots without a name are passed over with their codes unchecked. This covers a slot last
    // borrowed by a text line, whose type 27 would otherwise be refused as a field type.
    if (!r.name) continue;
    const RecordCodes& c = codes[slot];
    if (!code_in(c.type, TYPE_CODE_BASE, FIELD_TYPE_COUNT) ||
        !code_in(c.alignment, ALIGNMENT_CODE_BASE, ALIGNMENT_COUNT) ||
        !code_in(c.keywording, KEYWORDING_CODE_BASE, KEYWORDING_COUNT)) {
      return ERROR_LOAD_CODE;
    }
    // File positions count from 0 and frame positions from 1, so the stored position 1 2 1 3
    // becomes top 2, left 3, bottom 2, right 4.
    r.top = static_cast<uint8_t>(r.top + 1);
    r.left = static_cast<uint8_t>(r.left + 1);
    r.bottom = static_cast<uint8_t>(r.bottom + 1);
    r.right = static_cast<uint8_t>(r.right + 1);
    // The enumerators follow the order of the file codes: type 22 gives 22 - 21 = 1, which is
    // numeric.
    r.type = static_cast<FieldType>(c.type - TYPE_CODE_BASE);
    r.alignment = static_cast<Alignment>(c.alignment - ALIGNMENT_CODE_BASE);
    r.keywording = static_cast<Keywording>(c.keywording - KEYWORDING_CODE_BASE);
    tmpl.fields.in_use[slot] = true;
  }
  return 0;
}

}  // namespace

// Items are stored in the template as they are read, so after an error it may be partly filled and
// should not be used as a loaded one.
int load_template(platform::Env& env, const DesignerSettings& settings, Template* tmpl) {
  if (settings.is_new()) {
    tmpl->name = settings.name;
    return 0;
  }
  std::unique_ptr<platform::File> file;
  const std::string path = settings.get_directory + TEMPLATE_FILE_NAME;
  if (!env.open(path, platform::OpenMode::read_only, &file).ok()) return ERROR_LOAD_OPEN;
  if (!file->seek(settings.template_offset).ok()) return ERROR_LOAD_SEEK;

  ByteReader in(*file);
  uint16_t n = 0;
  std::string name;
  std::string skipped;
  // N counts the name's closing zero, so N - 1 name bytes are read and then 3 more are passed
  // over: the zero and the two bytes of M. N = 0 has to be refused first, because N - 1 would wrap
  // to a huge count.
  if (!in.word(&n) || n == 0 || !in.bytes(n - 1u, &name) || !in.bytes(3, &skipped)) return ERROR_LOAD_READ;
  tmpl->name = up_to_zero(name);

  BodyReader body(in, *tmpl);
  if (const int error = body.run(); error != 0) return error;
  // This has to follow the complete body, since a record's name and codes may come in any order.
  if (const int error = commit_named_slots(*tmpl, body.codes); error != 0) return error;
  file->close();
  return 0;
}

}  // namespace orq::gdn
