// Builds undo journals for tests and fuzz seeds, record by record, with the
// means to damage them (raw bytes, a record of any kind and body), e.g.
//   UndoJournalBuilder().file("TB.ORQ", 40).range(0, 18, "old").bytes()
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/undo_journal.h"

namespace orq::testing {

class UndoJournalBuilder {
 public:
  UndoJournalBuilder& committed(bool committed = true);
  // A FILE record numbered in order of appearance.
  UndoJournalBuilder& file(std::string_view name, uint64_t length_before);
  UndoJournalBuilder& range(uint8_t file, uint64_t offset, std::string_view old_bytes);
  // A record of any kind and body, with its length and CRC made right.
  UndoJournalBuilder& record(uint8_t kind, std::span<const uint8_t> body);
  // Bytes appended as they are.
  UndoJournalBuilder& raw(std::span<const uint8_t> bytes);

  // Offset at which each record begins, in order.
  const std::vector<size_t>& record_offsets() const { return offsets_; }
  std::vector<uint8_t> bytes() const;
  std::string str() const;

 private:
  bool committed_ = false;
  uint8_t next_file_ = 0;
  std::vector<uint8_t> records_;
  std::vector<size_t> offsets_;
};

}  // namespace orq::testing
