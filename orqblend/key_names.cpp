// The two constant name tables of extended and special key codes, and the
// rules that name plain codes.
#include "orqblend/key_names.h"

#include <array>

namespace orq::orqblend {

namespace {

// Slot b - 1 names the extended code with byte b; nullptr is unnamed.
constexpr std::array<const char*, EXTENDED_KEY_SLOTS> make_extended_names() {
  // The empty braces set every slot to nullptr; bytes that no put call below covers, such as 43 or
  // 155, stay unnamed.
  std::array<const char*, EXTENDED_KEY_SLOTS> t{};
  // Names a run of consecutive bytes: put(60, ...) fills slots 59 to 68, so byte 60 is F1 and byte
  // 69 is F10. Inserting a name into a run shifts all the later ones in it.
  auto put = [&t](int first_byte, std::initializer_list<const char*> names) {
    int b = first_byte;
    for (const char* n : names) t[static_cast<size_t>(b++ - 1)] = n;
  };
  put(1, {"Alt-ESC"});
  put(4, {"^@"});
  put(15, {"Alt-Backspace", "Shift-Tab"});
  put(17, {"Alt-Q", "Alt-W", "Alt-E", "Alt-R", "Alt-T", "Alt-Y", "Alt-U", "Alt-I", "Alt-O", "Alt-P"});
  put(27, {"Alt-[", "Alt-]", "Alt-Enter"});
  put(31, {"Alt-A", "Alt-S", "Alt-D", "Alt-F", "Alt-G", "Alt-H", "Alt-J", "Alt-K", "Alt-L"});
  put(40, {"Alt-;", "Alt-'", "Alt-`"});
  put(44, {"Alt-\\"});
  put(45, {"Alt-Z", "Alt-X", "Alt-C", "Alt-V", "Alt-B", "Alt-N", "Alt-M"});
  put(52, {"Alt-,", "Alt-.", "Alt-/"});
  put(56, {"Alt-*"});
  put(60, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"});
  put(72, {"Home", "Up", "PgUp", "Alt-Minus", "<-", "Num-5", "->", "Alt-Plus", "End", "Down", "PgDn",
           "Ins", "Del"});
  put(85, {"Shift-F1", "Shift-F2", "Shift-F3", "Shift-F4", "Shift-F5", "Shift-F6", "Shift-F7",
           "Shift-F8", "Shift-F9", "Shift-F10"});
  put(95, {"^F1", "^F2", "^F3", "^F4", "^F5", "^F6", "^F7", "^F8", "^F9", "^F10"});
  put(105, {"Alt-F1", "Alt-F2", "Alt-F3", "Alt-F4", "Alt-F5", "Alt-F6", "Alt-F7", "Alt-F8", "Alt-F9",
            "Alt-F10"});
  put(115, {"^PrtSc", "^<-", "^->", "^End", "^PgDn", "^Home"});
  put(121, {"Alt-1", "Alt-2", "Alt-3", "Alt-4", "Alt-5", "Alt-6", "Alt-7", "Alt-8", "Alt-9", "Alt-0"});
  put(131, {"Alt--", "Alt-=", "^PgUp"});
  put(134, {"F11", "F12", "Shift-F11", "Shift-F12", "^F11", "^F12", "Alt-F11", "Alt-F12"});
  put(142, {"^Up", "^Minus", "^Num-5", "^Plus", "^Down", "^Ins", "^Del", "^Tab", "^/", "^*"});
  put(152, {"Alt-Home", "Alt-Up", "Alt-PgUp"});
  put(156, {"Alt-<-"});
  put(158, {"Alt-->"});
  // Byte 167 repeats the "Alt-Enter" of byte 29, so a name does not identify a single code.
  put(160, {"Alt-End", "Alt-Down", "Alt-PgDn", "Alt-Ins", "Alt-Del", "Alt-/", "Alt-Tab", "Alt-Enter"});
  return t;
}

// Slot b - 1 names the special code with byte b; only the first 13 have names.
constexpr std::array<const char*, SPECIAL_KEY_SLOTS> make_special_names() {
  std::array<const char*, SPECIAL_KEY_SLOTS> t{};
  const char* names[] = {"^Backspace", "Num-+", "Num--", "Num-*", "Tab",  "Enter",      "^Enter",
                         "Backspace",  "^[",    "^Up",   "^Down", "^Space", "Scroll-lock"};
  for (size_t i = 0; i < std::size(names); ++i) t[i] = names[i];
  return t;
}

// Built at compile time, so a run of names reaching past the last slot fails to compile instead of
// writing out of bounds.
constexpr auto EXTENDED_NAMES = make_extended_names();
constexpr auto SPECIAL_NAMES = make_special_names();

template <size_t N>
std::string table_name(const std::array<const char*, N>& table, unsigned byte) {
  // Zero has to be caught before the subtraction below, which would wrap round for an unsigned
  // byte.
  if (byte < 1 || byte > N) return "?";
  const char* name = table[byte - 1];
  // An unnamed slot holds nullptr, from which no std::string may be built.
  return name ? name : "?";
}

}  // namespace

// The high byte picks the rule and the low byte the key: 0x013C is extended byte 60, "F1"; 0x0205
// is special byte 5, "Tab"; a high byte above 2 gives "?".
std::string key_name(uint16_t key_code) {
  const unsigned byte = key_code & 0xFF;
  switch (key_code >> 8) {
    case 1: return table_name(EXTENDED_NAMES, byte);
    case 2: return table_name(SPECIAL_NAMES, byte);
    case 0: break;
    default: return "?";
  }
  // Must precede the control-code rule, which would name this byte "^[".
  if (byte == 0x1B) return "ESC";
  // Adding 0x40 gives the matching letter or sign: 0x01 becomes "^A" and 0x00 becomes "^@".
  if (byte < 0x20) return std::string{'^', static_cast<char>(byte + 0x40)};
  return std::string{'\'', static_cast<char>(byte), '\''};
}

}  // namespace orq::orqblend
