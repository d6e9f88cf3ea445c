// The save procedure: the replace lock, the front copy, the template's own
// object written item by item with its length and extent patched
// afterwards, the rest copied, then ORQ.GE$ put in ORQ.GET's place.
#include "gdn/designer/template_save.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <vector>

#include "formats/byte_order.h"
#include "formats/object_file.h"
#include "formats/object_io.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/template_items.h"
#include "platform/replace_lock.h"
#include "platform/scratch_file.h"

namespace orq::gdn {
namespace {

constexpr size_t COPY_CHUNK = 128;

// Every byte that reaches ORQ.GE$ goes through here: 0, FULL_DISK_STATUS for
// a short count, or `error` for any other failure.
int write_exact(platform::File& out, const uint8_t* bytes, size_t n, int error) {
  const formats::ObjectIoResult r = formats::write_all(out, std::span<const uint8_t>(bytes, n));
  if (r.error == formats::ObjectIoError::disk_full) return FULL_DISK_STATUS;
  return r.ok() ? 0 : error;
}

int write_word(platform::File& out, uint16_t value, int error) {
  std::array<uint8_t, 2> bytes{};
  formats::store_u16(bytes.data(), value);
  return write_exact(out, bytes.data(), bytes.size(), error);
}

// The number in a word that was read whole.
uint16_t word_value(const std::array<uint8_t, 2>& word) {
  uint16_t value = 0;
  formats::get_u16(word, 0, &value);
  return value;
}

bool writable_tag(uint8_t tag) { return tag != ITEM_SPARE && (tag <= ITEM_EXTENT || tag >= ITEM_FINISH); }

// Extent accumulators over file coordinates, compared as signed bytes.
struct Extent {
  // The start values are the far ends of the signed range in use, so the first record taken
  // replaces all four. With no record at all they are written as 127, 127, 255, 255.
  int8_t top = 127;
  int8_t left = 127;
  int8_t bottom = -1;
  int8_t right = -1;

  void take(const uint8_t q[4]) {
    top = std::min(top, static_cast<int8_t>(q[0]));
    left = std::min(left, static_cast<int8_t>(q[1]));
    bottom = std::max(bottom, static_cast<int8_t>(q[2]));
    right = std::max(right, static_cast<int8_t>(q[3]));
  }
  std::array<uint8_t, 4> bytes() const {
    return {static_cast<uint8_t>(top), static_cast<uint8_t>(left), static_cast<uint8_t>(bottom),
            static_cast<uint8_t>(right)};
  }
};

// Frame rows 1..20 become 0..19 and frame columns 2..77 become 1..76.
uint8_t file_coordinate(uint8_t frame) { return static_cast<uint8_t>(frame - 1); }

class Saver {
 public:
  Saver(platform::File& in, platform::File& out, const Template& tmpl) : in_(in), out_(out), tmpl_(tmpl) {}

  // The header and the objects in front of the template; *found tells
  // whether the scan stopped at the template's own name.
  int copy_front(bool* found) {
    std::array<uint8_t, formats::OBJECT_HEADER_SIZE> header{};
    size_t got = 0;
    if (!platform::read_exactly(in_, header.data(), header.size(), &got).ok() || got != header.size()) {
      return ERROR_SHORT_FILE;
    }
    if (const int e = write_exact(out_, header.data(), header.size(), ERROR_COPY_WRITE)) return e;
    for (;;) {
      std::array<uint8_t, 2> word{};
      if (!platform::read_exactly(in_, word.data(), 2, &got).ok()) return ERROR_COPY_READ_HEAD;
      if (got == 0) break;
      if (got != 2) return ERROR_COPY_READ_HEAD;
      const uint16_t n = word_value(word);
      if (n > MAX_NAME_WORD) return ERROR_NAME_LENGTH;
      std::vector<uint8_t> name(n);
      if (!platform::read_exactly(in_, name.data(), n, &got).ok() || got != n) return ERROR_COPY_READ_HEAD;
      if (name_equals_template(name)) {
        *found = true;
        return 0;
      }
      if (const int e = write_exact(out_, word.data(), 2, ERROR_COPY_WRITE)) return e;
      if (const int e = write_exact(out_, name.data(), n, ERROR_COPY_WRITE)) return e;
      if (!platform::read_exactly(in_, word.data(), 2, &got).ok() || got != 2) return ERROR_COPY_READ_HEAD;
      if (const int e = write_exact(out_, word.data(), 2, ERROR_COPY_WRITE)) return e;
      if (const int e = copy_body(word_value(word))) return e;
    }
    *found = false;
    return 0;
  }

  // After the template's name: its old body is skipped, everything behind
  // it copied.
  int copy_rest() {
    std::array<uint8_t, 2> word{};
    size_t got = 0;
    if (!platform::read_exactly(in_, word.data(), 2, &got).ok()) return ERROR_COPY_READ_BODY;
    if (got == 0) return 0;
    if (got != 2) return ERROR_COPY_READ_BODY;
    size_t skip = word_value(word);
    std::array<uint8_t, COPY_CHUNK> buffer{};
    while (skip > 0) {
      const size_t chunk = std::min(skip, COPY_CHUNK);
      if (!platform::read_exactly(in_, buffer.data(), chunk, &got).ok()) return ERROR_COPY_READ_BODY;
      if (got < chunk) return 0;  // the file ends inside the old body
      skip -= chunk;
    }
    for (;;) {
      if (!platform::read_exactly(in_, buffer.data(), COPY_CHUNK, &got).ok()) return ERROR_COPY_READ_BODY;
      if (got == 0) return 0;
      if (const int e = write_exact(out_, buffer.data(), got, ERROR_COPY_WRITE)) return e;
      if (got < COPY_CHUNK) return 0;
    }
  }

  int write_template_object() {
    const std::string& name = tmpl_.name;
    // The closing zero is counted: for "T" the word is 2, followed by 'T' and 0.
    if (const int e = write_word(out_, static_cast<uint16_t>(name.size() + 1), ERROR_RECORD_WRITE)) return e;
    std::vector<uint8_t> name_field(name.begin(), name.end());
    name_field.push_back(0);
    if (const int e = write_exact(out_, name_field.data(), name_field.size(), ERROR_RECORD_WRITE)) return e;
    int64_t length_at = 0;
    int64_t body_at = 0;
    // Remembers where the length word goes, since the length is known only after the last item; a
    // zero holds its place until then.
    if (!out_.position(&length_at).ok()) return ERROR_RECORD_WRITE;
    if (const int e = write_word(out_, 0, ERROR_RECORD_WRITE)) return e;
    if (!out_.position(&body_at).ok()) return ERROR_RECORD_WRITE;

    Extent extent;
    // Counts the body as items are written, tag and length bytes included. A template without
    // fields or text gives 6 for the extent and 2 for the end item, so 8.
    unsigned size = 0;
    const std::array<uint8_t, 4> initial = extent.bytes();
    // Takes up the six bytes that the final extent later overwrites; it must stay the first item,
    // because the patch goes to the start of the body.
    if (const int e = write_item(out_, ITEM_EXTENT, 4, initial.data(), &size)) return e;
    for (int slot = 0; slot < MAX_FIELDS; ++slot) {
      if (!tmpl_.fields.in_use[static_cast<size_t>(slot)]) continue;
      if (const int e = write_field(tmpl_.fields.records[static_cast<size_t>(slot)], &extent, &size)) return e;
    }
    if (const int e = write_text_lines(&extent, &size)) return e;
    if (const int e = write_item(out_, ITEM_END, 0, nullptr, &size)) return e;

    if (!out_.seek(length_at).ok()) return ERROR_PATCH_LENGTH;
    if (const int e = write_word(out_, static_cast<uint16_t>(size), ERROR_PATCH_LENGTH)) return e;
    if (!out_.seek(body_at).ok()) return ERROR_SEEK_EXTENT;
    // The rewritten extent was already counted the first time, so its size goes to a throwaway
    // counter.
    unsigned ignored = 0;
    const std::array<uint8_t, 4> final_extent = extent.bytes();
    if (const int e = write_item(out_, ITEM_EXTENT, 4, final_extent.data(), &ignored)) return e;
    int64_t end = 0;
    // Returns to the end of the file; without this copy_rest would write over the items just
    // behind the extent.
    if (!out_.length(&end).ok() || !out_.seek(end).ok()) return ERROR_SEEK_END;
    return 0;
  }

 private:
  // An object's name is the N - 1 bytes in front of its zero byte (up to
  // an earlier zero among them), as the loader reads it: the last byte of
  // the field is the terminator's place and not part of the name, whatever
  // a damaged file holds there. Otherwise a template loaded from such an
  // object would not be found again and would be saved a second time.
  bool name_equals_template(const std::vector<uint8_t>& field) const {
    const auto name_end = field.empty() ? field.end() : field.end() - 1;
    const auto zero = std::find(field.begin(), name_end, uint8_t{0});
    return std::string(field.begin(), zero) == tmpl_.name;
  }

  int copy_body(uint16_t length) {
    std::array<uint8_t, COPY_CHUNK> buffer{};
    size_t left = length;
    while (left > 0) {
      const size_t chunk = std::min(left, COPY_CHUNK);
      size_t got = 0;
      if (!platform::read_exactly(in_, buffer.data(), chunk, &got).ok() || got == 0) return ERROR_COPY_READ_BODY;
      if (const int e = write_exact(out_, buffer.data(), got, ERROR_COPY_WRITE)) return e;
      if (got < chunk) return 0;  // the file ends inside the body
      left -= chunk;
    }
    return 0;
  }

  int text_item(uint8_t tag, const std::optional<std::string>& text, unsigned* size) {
    const std::string value = text ? text->substr(0, MAX_ITEM_VALUE) : std::string();
    return write_item(out_, tag, static_cast<uint8_t>(value.size()), reinterpret_cast<const uint8_t*>(value.data()),
                      size);
  }

  int byte_item(uint8_t tag, uint8_t value, unsigned* size) { return write_item(out_, tag, 1, &value, size); }

  int write_field(const FieldRecord& r, Extent* extent, unsigned* size) {
    // Refused before an item of the record is written. The save then stops while ORQ.GET is still
    // in place.
    if (text_empty(r.name)) return ERROR_UNNAMED_FIELD;
    const uint8_t position[4] = {file_coordinate(r.top), file_coordinate(r.left), file_coordinate(r.bottom),
                                 file_coordinate(r.right)};
    int e = write_item(out_, ITEM_BEGIN, 0, nullptr, size);
    if (!e) e = text_item(ITEM_NAME, r.name, size);
    // The file code is a base plus the enum's value, here and for alignment and keywording below,
    // so reordering those enums would change the meaning of stored templates.
    if (!e) e = byte_item(ITEM_TYPE, static_cast<uint8_t>(TYPE_CODE_BASE + static_cast<uint8_t>(r.type)), size);
    if (!e) e = byte_item(ITEM_PROMPT, r.prompt_with_name, size);
    if (!e) e = byte_item(ITEM_REQUIRED, r.required, size);
    if (!e) {
      e = byte_item(ITEM_ALIGNMENT, static_cast<uint8_t>(ALIGNMENT_CODE_BASE + static_cast<uint8_t>(r.alignment)),
                    size);
    }
    if (!e) {
      e = byte_item(ITEM_KEYWORDING, static_cast<uint8_t>(KEYWORDING_CODE_BASE + static_cast<uint8_t>(r.keywording)),
                    size);
    }
    // An empty list is left out altogether, unlike the other items, which are always written.
    if (!e && !text_empty(r.valid_chars)) e = text_item(ITEM_VALID_CHARS, r.valid_chars, size);
    if (!e) e = write_item(out_, ITEM_POSITION, 4, position, size);
    if (e) return e;
    extent->take(position);
    return write_item(out_, ITEM_FINISH, 0, nullptr, size);
  }

  int write_text_line(int y, int first, const std::string& chars, Extent* extent, unsigned* size) {
    // Positions here are already file coordinates and the last column is inclusive: four
    // characters from column 1 end at column 4.
    const int last = first + static_cast<int>(chars.size()) - 1;
    const uint8_t position[4] = {static_cast<uint8_t>(y), static_cast<uint8_t>(first), static_cast<uint8_t>(y),
                                 static_cast<uint8_t>(last)};
    int e = write_item(out_, ITEM_BEGIN, 0, nullptr, size);
    if (!e) e = byte_item(ITEM_TYPE, TYPE_CODE_TEXT_LINE, size);
    if (!e) e = text_item(ITEM_TEXT, chars, size);
    if (!e) e = write_item(out_, ITEM_POSITION, 4, position, size);
    if (e) return e;
    extent->take(position);
    return write_item(out_, ITEM_FINISH, 0, nullptr, size);
  }

  // One record per run of text cells, row by row, left to right.
  int write_text_lines(Extent* extent, unsigned* size) {
    const CellMap& map = tmpl_.cells;
    for (int y = 0; y < FRAME_ROWS; ++y) {
      int x = 1;
      // x is a file column and the map is read at x + 1, so the scan covers frame columns 2 to 77.
      // The same limit ends a run at the edge, so a text line never crosses into the next row.
      while (x < LAST_FRAME_COL) {
        if (map.kind(y + 1, x + 1) != CELL_TEXT) {
          ++x;
          continue;
        }
        const int first = x;
        std::string chars;
        while (x < LAST_FRAME_COL && map.kind(y + 1, x + 1) == CELL_TEXT) {
          chars.push_back(static_cast<char>(map.ch(y + 1, x + 1)));
          ++x;
        }
        if (const int e = write_text_line(y, first, chars, extent, size)) return e;
        ++x;  // the cell that ended the run holds no text
      }
    }
    return 0;
  }

  platform::File& in_;
  platform::File& out_;
  const Template& tmpl_;
};

// An exhausted quota is reported to the user's side like a full disk.
bool disk_full_error(const platform::Status& s) { return s.error == ENOSPC || s.error == EDQUOT; }

struct SavePaths {
  std::string get;   // ORQ.GET
  std::string temp;  // ORQ.GE$
};

// The replace lock on ORQ.GET's directory; the notice is up only while the
// save waits for another holder.
platform::Status take_replace_lock(platform::Env& env, const std::string& get_path, const SaveWaitNotice& notice,
                                   std::unique_ptr<platform::File>* lock) {
  bool shown = false;
  const auto on_wait = [&] {
    shown = true;
    if (notice.show) notice.show();
  };
  const platform::Status s = platform::lock_for_replace(env, get_path, platform::REPLACE_LOCK_WAIT_MS, on_wait, lock);
  if (shown && notice.hide) notice.hide();
  return s;
}

// Whether the name still leads to the open file. A file without an identity
// (one in memory) cannot be told apart and counts as still named.
bool still_named(platform::Env& env, const std::string& path, platform::File& file) {
  platform::FileId id;
  if (!file.identity(&id).ok()) return true;
  return platform::names_file(env, path, file);
}

// Removes ORQ.GE$ while this save still holds it open and locked, and only
// when the name still leads to the file this save wrote.
void discard_own_temp(platform::Env& env, const SavePaths& paths, platform::File& out) {
  (void)platform::remove_own_file(env, paths.temp, out);
}

// The whole new file in ORQ.GE$, flushed to disk.
int write_new_file(platform::File& in, platform::File& out, const Template& tmpl, bool purge) {
  // The new file takes ORQ.GET's place, so it takes its permissions too (a
  // private file stays private); where they cannot be carried over it keeps
  // the default ones.
  uint32_t mode = 0;
  if (in.permissions(&mode).ok()) (void)out.set_permissions(mode);

  Saver saver(in, out, tmpl);
  bool found = false;
  if (const int e = saver.copy_front(&found)) return e;
  if (!purge) {
    if (const int e = saver.write_template_object()) return e;
  }
  if (found) {
    if (const int e = saver.copy_rest()) return e;
  }
  if (const platform::Status s = out.sync(); !s.ok()) return disk_full_error(s) ? FULL_DISK_STATUS : ERROR_COPY_WRITE;
  return 0;
}

// Deletes ORQ.GET and renames ORQ.GE$ into its place, once both names are
// checked to lead to the files this save read and wrote: another program
// that ignored the lock may have replaced either, and a save must neither
// delete a file it did not read nor rename one it did not write. ORQ.GE$
// stays open (and locked) until it has taken its place; it was flushed
// before, so closing it afterwards no longer changes what is on disk.
int put_in_place(platform::Env& env, const SavePaths& paths, platform::File& in, platform::File& out) {
  if (!still_named(env, paths.get, in) || !still_named(env, paths.temp, out)) {
    discard_own_temp(env, paths, out);
    return ERROR_DELETE_OLD;
  }
  (void)in.close();
  if (!env.remove(paths.get).ok()) {
    discard_own_temp(env, paths, out);
    return ERROR_DELETE_OLD;
  }
  if (!env.rename(paths.temp, paths.get).ok()) return ERROR_RENAME_TEMP;
  (void)out.close();
  return 0;
}

}  // namespace

int write_item(platform::File& out, uint8_t tag, uint8_t length, const uint8_t* value, unsigned* size) {
  if (!writable_tag(tag)) return ERROR_BAD_TAG;
  // Tag, length and value are gathered first so that the item goes out in one write; the size
  // grows only after that write succeeded. value may be null when length is 0.
  std::vector<uint8_t> item{tag, length};
  if (length > 0) item.insert(item.end(), value, value + length);
  if (const int e = write_exact(out, item.data(), item.size(), ERROR_RECORD_WRITE)) return e;
  *size += static_cast<unsigned>(item.size());
  return 0;
}

int save_template(platform::Env& env, const std::string& directory, const Template& tmpl, bool purge,
                  const SaveWaitNotice& notice) {
  const SavePaths paths{directory + TEMPLATE_FILE_NAME, directory + TEMP_FILE_NAME};
  // Declared first, so released last: the lock outlasts both files.
  std::unique_ptr<platform::File> lock;
  if (!take_replace_lock(env, paths.get, notice, &lock).ok()) return ERROR_SAVE_OPEN;
  std::unique_ptr<platform::File> in;
  if (!env.open(paths.get, platform::OpenMode::read_only, &in).ok()) return ERROR_SAVE_OPEN;
  // Once ORQ.GET is deleted, its name would lead to a case variant beside
  // it: ORQ.GE$ could not take the name, and the next start would load the
  // other file. Nothing is written then.
  if (!platform::check_single_spelling(env, paths.get).ok()) return ERROR_DELETE_OLD;
  std::unique_ptr<platform::File> out;
  if (!platform::open_scratch_file(env, paths.temp, &out).ok()) return ERROR_TEMP_CREATE;
  if (const int e = write_new_file(*in, *out, tmpl, purge)) {
    discard_own_temp(env, paths, *out);
    return e;
  }
  return put_in_place(env, paths, *in, *out);
}

}  // namespace orq::gdn
