// The items of a template body in ORQ.GET: tag byte, length byte, value.
//
// Body as written: EXTENT; per field in slot order BEGIN NAME TYPE PROMPT
// REQUIRED ALIGNMENT KEYWORDING [VALID_CHARS] POSITION FINISH; per run of
// frame text BEGIN TYPE(27) TEXT POSITION FINISH; END. Coordinates in the
// file are 0-based (file row = frame row - 1, file column = frame column - 1).
// Example: a template with nothing on it has the body
//   0B 04 7F 7F FF FF  00 00        (M = 8)
#pragma once

#include <cstdint>

#include "gdn/designer/template_model.h"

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

inline constexpr const char* TEMPLATE_FILE_NAME = "ORQ.GET";
inline constexpr const char* TEMP_FILE_NAME = "ORQ.GE$";

}  // namespace orq::gdn
