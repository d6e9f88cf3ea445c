// The undo journal builder of the test fixtures.
#include "testing/undo_journal_fixture.h"

#include "formats/byte_order.h"

namespace orq::testing {

namespace {
void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}
}  // namespace

UndoJournalBuilder& UndoJournalBuilder::committed(bool committed) {
  committed_ = committed;
  return *this;
}

UndoJournalBuilder& UndoJournalBuilder::file(std::string_view name, uint64_t length_before) {
  // Taken before the append, so it marks where this record starts, counted from the front of the
  // whole journal: the first record gets UNDO_HEADER_SIZE itself.
  offsets_.push_back(formats::UNDO_HEADER_SIZE + records_.size());
  // Only this method advances the 8-bit number, which wraps: the 257th file is numbered 0 again.
  append(records_, formats::encode_undo_file({next_file_++, length_before, std::string(name)}));
  return *this;
}

// The file number is not checked against those handed out by file(), so a range may name a file
// that has no record.
UndoJournalBuilder& UndoJournalBuilder::range(uint8_t file, uint64_t offset,
                                              std::string_view old_bytes) {
  offsets_.push_back(formats::UNDO_HEADER_SIZE + records_.size());
  append(records_, formats::encode_undo_range(file, offset,
                                              reinterpret_cast<const uint8_t*>(old_bytes.data()),
                                              old_bytes.size()));
  return *this;
}

UndoJournalBuilder& UndoJournalBuilder::record(uint8_t kind, std::span<const uint8_t> body) {
  offsets_.push_back(formats::UNDO_HEADER_SIZE + records_.size());
  const size_t start = records_.size();
  records_.push_back(kind);
  formats::put_u32(records_, static_cast<uint32_t>(body.size()));
  records_.insert(records_.end(), body.begin(), body.end());
  // The CRC covers kind, length and body, and is computed before its own bytes are appended.
  formats::put_u32(records_, formats::crc32_ieee(records_.data() + start, records_.size() - start));
  return *this;
}

UndoJournalBuilder& UndoJournalBuilder::raw(std::span<const uint8_t> bytes) {
  // Adds no entry to offsets_, though later records' offsets shift by these bytes.
  records_.insert(records_.end(), bytes.begin(), bytes.end());
  return *this;
}

std::vector<uint8_t> UndoJournalBuilder::bytes() const {
  // The header is encoded only here, so committed() may come anywhere in the chain and the last
  // call wins.
  std::vector<uint8_t> out = formats::encode_undo_header(committed_);
  append(out, records_);
  return out;
}

std::string UndoJournalBuilder::str() const {
  const std::vector<uint8_t> b = bytes();
  return std::string(b.begin(), b.end());
}

}  // namespace orq::testing
