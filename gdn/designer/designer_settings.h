// The designer settings file ORQ.GDD that the host program writes before it
// starts the designer:
//
//   0  3 bytes  magic (not examined)      30  70 bytes directory of ORQ.GET,
//   3  u8, u8   version (not examined)                 zero-terminated
//   5  u8       new template flag (1 new) 100 u16      the host's, not used here
//   6  24 bytes colour block              102 u32      offset of the template
//                                         106 u16 L    name length
//                                         108 L + 1    name and its zero byte
//
// Numbers are little-endian. Example: a new template "AB" in "tb/" with an
// all-zero colour block is 'O' 'R' 'Q' 01 01 01, 24 x 00, 't' 'b' '/' and
// 67 x 00, 00 00, 00 00 00 00, 02 00, 'A' 'B' 00 (111 bytes).
//
// Only the presence of every piece is checked. For a new template a name
// longer than MAX_SETTINGS_NAME characters is refused: stored as the new
// template's name it would get a name-length word that every later save
// refuses. A template already in ORQ.GET keeps its own name, so there the
// settings name is only shown and may be of any length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdn/screen/colour_table.h"
#include "platform/env.h"

namespace orq::gdn {

inline constexpr const char* SETTINGS_FILE_NAME = "ORQ.GDD";
inline constexpr size_t SETTINGS_DIRECTORY_FIELD = 70;
// Object names of 28 characters have a name-length word of 29, the most a
// save accepts in front of its template.
inline constexpr size_t MAX_SETTINGS_NAME = 28;

struct DesignerSettings {
  uint8_t new_template_flag = 0;
  ColourBlock colours{};
  std::string get_directory;  // prefix of ORQ.GET and ORQ.GE$
  uint32_t template_offset = 0;
  std::string name;  // the settings name (shown, and the name of a new template)
  uint16_t host_word = 0;  // bytes 100-101, kept as read; the designer does not use them

  bool is_new() const { return new_template_flag == 1; }
};

// Reads prefix + "ORQ.GDD". Returns 0, or the internal error number: 3100
// (cannot be opened), 3101 (ends early), 3102 (name of a new template too
// long).
int read_designer_settings(platform::Env& env, const std::string& prefix, DesignerSettings* out);

// The bytes of an ORQ.GDD file holding `s`, as a host program writes it
// (magic "ORQ", version 1, 1). The directory is cut to 69 characters so that
// it keeps its zero byte, the name to 65535.
std::vector<uint8_t> encode_designer_settings(const DesignerSettings& s);

}  // namespace orq::gdn
