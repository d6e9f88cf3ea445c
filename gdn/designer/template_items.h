// The template object in ORQ.GET and the items of its body: the one place
// of their layout. The object sits in the object container of
// formats/object_file.h; numbers are little-endian (formats/byte_order.h);
// coordinates are 0-based (file row = frame row - 1, file column = frame
// column - 1).
//
//   object   = N:u16 name[N - 1] 00 M:u16 body[M]   N = name length + 1
//   body     = EXTENT record* END                    M counts every item
//   item     = tag:u8 length:u8 value[length]
//   record   = BEGIN NAME TYPE PROMPT REQUIRED ALIGNMENT KEYWORDING
//              [VALID_CHARS] POSITION FINISH         a field, in slot order
//            | BEGIN TYPE(27) TEXT POSITION FINISH   a run of frame text
//   EXTENT, POSITION value = top left bottom right, one byte each
//
// That is what a save writes (VALID_CHARS only for a list that is not
// empty). A reader takes a record's items in any order, skips a tag it does
// not know (no length byte follows one), and until a record's items say
// otherwise assumes: no name, type 21, spare 0, prompt 1, required 1,
// alignment 41, keywording 61, no list, position 0 0 0 0. The extent over
// no record at all is 7F 7F FF FF, so an empty template's body is
//   0B 04 7F 7F FF FF  00 00                         (M = 8)
//
// Worked example (template_items_test.cpp): template "T" with the Character
// field "A" at frame row 2, columns 3-4, and the text "Hi" at frame row 5,
// columns 10-11:
//   02 00 'T' 00  35 00                              N = 2, M = 53
//   0B 04 01 02 04 0A                                EXTENT over both records
//   FF 00  01 01 'A'  02 01 15  05 01 01  06 01 01   BEGIN NAME TYPE PROMPT REQUIRED
//   07 01 29  08 01 3D  0A 04 01 02 01 03  FE 00     ALIGNMENT KEYWORDING POSITION FINISH
//   FF 00  02 01 1B  04 02 'H' 'i'                   BEGIN TYPE(27) TEXT
//   0A 04 04 09 04 0A  FE 00                         POSITION FINISH
//   00 00                                            END
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orq::gdn {

inline constexpr uint8_t ITEM_END = 0;
inline constexpr uint8_t ITEM_NAME = 1;
inline constexpr uint8_t ITEM_TYPE = 2;
inline constexpr uint8_t ITEM_SPARE = 3;
inline constexpr uint8_t ITEM_TEXT = 4;
inline constexpr uint8_t ITEM_PROMPT = 5;
inline constexpr uint8_t ITEM_REQUIRED = 6;
inline constexpr uint8_t ITEM_ALIGNMENT = 7;
inline constexpr uint8_t ITEM_KEYWORDING = 8;
inline constexpr uint8_t ITEM_VALID_CHARS = 9;
inline constexpr uint8_t ITEM_POSITION = 10;
inline constexpr uint8_t ITEM_EXTENT = 11;
inline constexpr uint8_t ITEM_FINISH = 254;
inline constexpr uint8_t ITEM_BEGIN = 255;

// File codes of the field parameters.
inline constexpr uint8_t TYPE_CODE_BASE = 21;        // 21..25
inline constexpr uint8_t TYPE_CODE_TEXT_LINE = 27;   // a text line record
inline constexpr uint8_t ALIGNMENT_CODE_BASE = 41;   // 41..47
inline constexpr uint8_t KEYWORDING_CODE_BASE = 61;  // 61..63

// The most an item's one-byte length can count.
inline constexpr size_t MAX_ITEM_VALUE = 255;
// The largest name-length word (N) a save accepts for the objects it scans,
// i.e. names of at most 28 characters.
inline constexpr uint16_t MAX_NAME_WORD = 29;
// The extent item's value when there is no record.
inline constexpr std::array<uint8_t, 4> EXTENT_NONE = {127, 127, 255, 255};

inline constexpr const char* TEMPLATE_FILE_NAME = "ORQ.GET";
inline constexpr const char* TEMP_FILE_NAME = "ORQ.GE$";

}  // namespace orq::gdn
