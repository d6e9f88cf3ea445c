// The text store: writes a new version of a text into the text file and
// moves its version chain along through the text index. The old current
// version (marker 0x72) becomes the previous version (0x92); the old
// previous version is retired (0x82) and its extent returned to the text
// free-space list. The new version takes a best-fit free extent of its
// length + 4 bytes, or goes at the end of the text file, and is followed by
// its terminator and three zero bytes.
#pragma once

#include <cstdint>
#include <span>

#include "basemend/entry_file.h"
#include "basemend/free_space.h"
#include "basemend/run_error.h"
#include "basemend/text_record.h"
#include "platform/file.h"

namespace orq::basemend {

// Terminator and padding written after every stored version.
inline constexpr uint32_t STORED_VERSION_TAIL = 4;

struct TextStore {
  platform::File* text_file = nullptr;  // ORQ
  EntryFile index;                      // TIX
  FreeList free_space;                  // FTX, zero fill into the text file
};

TextStore make_text_store(platform::File& text_file, platform::File& text_index_file,
                          platform::File& text_free_space_file);

// Makes record.size() bytes of `record` (a record from its 0xFE up to, not
// including, its terminator) the current version of text `number` with the
// given date word. A chain record that does not begin with 0xFE, the expected
// marker and the text number is a textbase error; short writes are the
// disk-full error; a number beyond MAX_TEXT_NUMBER is a textbase error.
MaybeError store_version(TextStore& store, std::span<const uint8_t> record, uint16_t number,
                         uint16_t date_word);

// Checks that the record at `offset` begins with 0xFE, `expected_marker` and
// `number`, and rewrites its marker byte to `new_marker`.
MaybeError mark_record(platform::File& text_file, uint32_t offset, uint8_t expected_marker,
                       uint16_t number, uint8_t new_marker);

}  // namespace orq::basemend
