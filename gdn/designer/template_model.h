// The template being designed: the cell map of the frame, the field table
// with its in-use marks, and the operations on them that need no screen
// (cell access, marking, allocation, record copies). Checked cell access
// ends the program in the internal error box when it leaves the frame.
//
// Frame rows are 1..20, frame columns 2..77; the map also holds column 1,
// which nothing ever occupies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "gdn/designer/template_items.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

inline constexpr int MAX_FIELDS = 60;
inline constexpr uint8_t CELL_TEXT = 254;
inline constexpr uint8_t CELL_EMPTY = 255;
inline constexpr int FRAME_ROWS = 20;
inline constexpr int FIRST_FRAME_COL = 2;
inline constexpr int LAST_FRAME_COL = 77;
inline constexpr int MAP_COLS = 77;
inline constexpr size_t CELL_MAP_BYTES = FRAME_ROWS * MAP_COLS * 2;  // 3080

enum class FieldType : uint8_t { character, numeric, date, name_last_first, name_first_last };
enum class Alignment : uint8_t { none, left, right, decimal1, decimal2, decimal3, word_wrap };
enum class Keywording : uint8_t { none, first, all };

inline constexpr int FIELD_TYPE_COUNT = 5;
inline constexpr int ALIGNMENT_COUNT = 7;
inline constexpr int KEYWORDING_COUNT = 3;

// One field. An absent text (never set) counts as empty everywhere.
struct FieldRecord {
  std::optional<std::string> name;
  FieldType type = FieldType::character;
  uint8_t spare_attribute = 0;
  uint8_t prompt_with_name = 1;
  uint8_t required = 0;
  Alignment alignment = Alignment::none;
  Keywording keywording = Keywording::none;
  std::optional<std::string> valid_chars;
  uint8_t top = 0;
  uint8_t left = 0;
  uint8_t bottom = 0;
  uint8_t right = 0;
};

// Row after row, 77 cells a row, each cell its kind then its character.
struct CellMap {
  std::array<uint8_t, CELL_MAP_BYTES> bytes{};

  CellMap() { clear(); }
  static bool in_map(int row, int col) { return row >= 1 && row <= FRAME_ROWS && col >= 1 && col <= MAP_COLS; }
  static bool in_frame(int row, int col) {
    return row >= 1 && row <= FRAME_ROWS && col >= FIRST_FRAME_COL && col <= LAST_FRAME_COL;
  }
  // Unchecked access; callers keep (row, col) inside the map.
  uint8_t kind(int row, int col) const { return bytes[index(row, col)]; }
  uint8_t ch(int row, int col) const { return bytes[index(row, col) + 1]; }
  void set(int row, int col, uint8_t kind, uint8_t ch) {
    bytes[index(row, col)] = kind;
    bytes[index(row, col) + 1] = ch;
  }
  // Every cell becomes (CELL_EMPTY, 0).
  void clear();

 private:
  static size_t index(int row, int col) { return static_cast<size_t>(((row - 1) * MAP_COLS + (col - 1)) * 2); }
};

struct FieldTable {
  std::array<FieldRecord, MAX_FIELDS> records;
  std::array<bool, MAX_FIELDS> in_use{};
};

struct Template {
  std::string name;  // the name under which the template is stored
  FieldTable fields;
  CellMap cells;
  std::array<uint8_t, 4> extent = EXTENT_NONE;  // as read, not used
};

inline bool is_field_kind(uint8_t kind) { return kind < MAX_FIELDS; }
inline bool text_empty(const std::optional<std::string>& text) { return !text || text->empty(); }

// Checked cell access: 3407 / 3408 outside the frame, 3405 outside the map.
uint8_t cell_kind(Screen& screen, const CellMap& map, int row, int col);
uint8_t cell_char(Screen& screen, const CellMap& map, int row, int col);
void set_cell(Screen& screen, CellMap& map, int row, int col, uint8_t kind, uint8_t ch);

// Every cell of the record's rectangle becomes (slot, ch) / (CELL_EMPTY, 0).
// A field's cells carry 255 when they were marked for it or renumbered by a
// reordering, 0 when a deletion renumbered them.
void mark_field_cells(Screen& screen, CellMap& map, const FieldRecord& record, int slot, uint8_t ch = 255);
void clear_field_cells(Screen& screen, CellMap& map, const FieldRecord& record);

void clear_in_use_marks(FieldTable& table);

// The defaults of a field created in the designer.
FieldRecord new_field_record();
// The lowest slot not in use, reset to the defaults (not yet marked in
// use); nothing when all slots are in use.
std::optional<int> allocate_slot(FieldTable& table);
// Copies all attributes and both texts.
void duplicate_record(FieldRecord& destination, const FieldRecord& source);
void free_record_texts(FieldRecord& record);
// Moves `record` (a slot's own record, or one held outside the table) into
// slot `to`, texts and all, and gives back what slot `to` held. The record
// it came from is left empty, without texts, so no two records ever hold
// the same text. Deleting, reordering and pasting fields all move records
// this way; in-use marks and cells are the caller's.
FieldRecord move_record(FieldTable& table, FieldRecord& record, int to);
// Copies a named record into the clipboard; a record without a name is
// internal error 3413.
void copy_to_clipboard(Screen& screen, FieldRecord& clipboard, const FieldRecord& record);

}  // namespace orq::gdn
