// The template model's cell map and field table operations.
#include "gdn/designer/template_model.h"

#include <utility>

#include "gdn/designer/designer_errors.h"
#include "gdn/screen/internal_error.h"

namespace orq::gdn {

// Keeps the two halves of the template model in step: the map of cells and the table of field
// slots. A cell is a pair of bytes, its kind and then its character, and a field's cells carry its
// slot number as their kind, which leads from a place on the frame back to the record. Reads are
// checked against the frame and writes against the map.
void CellMap::clear() {
  for (size_t i = 0; i < bytes.size(); i += 2) {
    bytes[i] = CELL_EMPTY;
    bytes[i + 1] = 0;
  }
}

uint8_t cell_kind(Screen& screen, const CellMap& map, int row, int col) {
  if (!CellMap::in_frame(row, col)) internal_error(screen, ERROR_CELL_KIND);
  return map.kind(row, col);
}

uint8_t cell_char(Screen& screen, const CellMap& map, int row, int col) {
  if (!CellMap::in_frame(row, col)) internal_error(screen, ERROR_CELL_CHAR);
  return map.ch(row, col);
}

void set_cell(Screen& screen, CellMap& map, int row, int col, uint8_t kind, uint8_t ch) {
  if (!CellMap::in_map(row, col)) internal_error(screen, ERROR_CELL_WRITE);
  map.set(row, col, kind, ch);
}

void mark_field_cells(Screen& screen, CellMap& map, const FieldRecord& record, int slot, uint8_t ch) {
  // Both edges are inclusive, so a field with equal top and bottom still marks one row.
  for (int r = record.top; r <= record.bottom; ++r) {
    for (int c = record.left; c <= record.right; ++c) set_cell(screen, map, r, c, static_cast<uint8_t>(slot), ch);
  }
}

void clear_field_cells(Screen& screen, CellMap& map, const FieldRecord& record) {
  for (int r = record.top; r <= record.bottom; ++r) {
    for (int c = record.left; c <= record.right; ++c) set_cell(screen, map, r, c, CELL_EMPTY, 0);
  }
}

void clear_in_use_marks(FieldTable& table) { table.in_use.fill(false); }

FieldRecord new_field_record() {
  FieldRecord r;
  // The name is set but empty, which differs from the unset name of a default record.
  r.name = std::string();
  r.valid_chars = std::string();
  return r;
}

// Takes the lowest free slot and resets its record, but does not mark it in use. Until the caller
// does, another call returns the same slot and clears it again.
std::optional<int> allocate_slot(FieldTable& table) {
  for (int slot = 0; slot < MAX_FIELDS; ++slot) {
    if (table.in_use[static_cast<size_t>(slot)]) continue;
    table.records[static_cast<size_t>(slot)] = new_field_record();
    return slot;
  }
  return std::nullopt;
}

void duplicate_record(FieldRecord& destination, const FieldRecord& source) { destination = source; }

void free_record_texts(FieldRecord& record) {
  record.name.reset();
  record.valid_chars.reset();
}

// Returns the record that was displaced at the destination and leaves the source empty. The in-use
// marks are not touched, so the caller must update them.
FieldRecord move_record(FieldTable& table, FieldRecord& record, int to) {
  FieldRecord moving = std::exchange(record, FieldRecord{});
  return std::exchange(table.records[static_cast<size_t>(to)], std::move(moving));
}

void copy_to_clipboard(Screen& screen, FieldRecord& clipboard, const FieldRecord& record) {
  if (text_empty(record.name)) internal_error(screen, ERROR_COPY_NO_NAME);
  // The old texts go before the copy is made, so the record must not be the clipboard itself.
  free_record_texts(clipboard);
  duplicate_record(clipboard, record);
}

}  // namespace orq::gdn
