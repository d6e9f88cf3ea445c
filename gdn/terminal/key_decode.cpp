// Terminal input to BIOS key words: tables of the US keyboard's scan codes
// and of the words that the BIOS gives for modified keys.
#include "gdn/terminal/key_decode.h"

#include <array>
#include <string>
#include <vector>

#include "gdn/terminal/cp437.h"

namespace orq::gdn {
namespace {

// US scan code of each printable ASCII character (0x20-0x7E).
constexpr std::array<uint8_t, 95> PRINTABLE_SCAN = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// Scan code in the high byte, character in the low one: 0x1E and 'a' (0x61) give 0x1E61.
constexpr uint16_t word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>((scan << 8) | ch); }

// The caller must have checked that c lies in 0x20-0x7E, as the index has no bounds check. 'a' is
// entry 0x61 - 0x20 = 65, which holds 0x1E.
uint8_t scan_of(char32_t c) { return PRINTABLE_SCAN[static_cast<size_t>(c - 0x20)]; }

bool is_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// BIOS words of a named key: plain (and shifted), with Ctrl, with Alt.
struct NamedWords {
  uint16_t plain, shifted, ctrl, alt;
};

// F1 to F10 are worked out in the default branch, so any new NamedKey needs its own case or it
// would be treated as a function key.
NamedWords named_words(NamedKey key) {
  switch (key) {
    case NamedKey::up: return {0x4800, 0x4800, 0x8D00, 0x9800};
    case NamedKey::down: return {0x5000, 0x5000, 0x9100, 0xA000};
    case NamedKey::left: return {0x4B00, 0x4B00, 0x7300, 0x9B00};
    case NamedKey::right: return {0x4D00, 0x4D00, 0x7400, 0x9D00};
    case NamedKey::home: return {0x4700, 0x4700, 0x7700, 0x9700};
    case NamedKey::end: return {0x4F00, 0x4F00, 0x7500, 0x9F00};
    case NamedKey::page_up: return {0x4900, 0x4900, 0x8400, 0x9900};
    case NamedKey::page_down: return {0x5100, 0x5100, 0x7600, 0xA100};
    case NamedKey::insert: return {0x5200, 0x5200, 0x9200, 0xA200};
    case NamedKey::del: return {0x5300, 0x5300, 0x9300, 0xA300};
    case NamedKey::f11: return {0x8500, 0x8700, 0x8900, 0x8B00};
    case NamedKey::f12: return {0x8600, 0x8800, 0x8A00, 0x8C00};
    case NamedKey::back_tab: return {0x0F00, 0x0F00, 0x0F00, 0x0F00};
    case NamedKey::enter: return {0x1C0D, 0x1C0D, 0x1C0A, 0xA600};
    case NamedKey::backspace: return {0x0E08, 0x0E08, 0x0E7F, 0x0E00};
    case NamedKey::tab: return {0x0F09, 0x0F00, 0x9400, 0xA500};
    case NamedKey::escape: return {0x011B, 0x011B, 0x011B, 0x0100};
    default: {
      // Relies on f1 to f10 being consecutive in NamedKey. F10 has n = 9, which gives 0x4400
      // plain, 0x5D00 shifted, 0x6700 with Ctrl and 0x7100 with Alt.
      const int n = static_cast<int>(key) - static_cast<int>(NamedKey::f1);  // F1..F10
      const auto scan = [n](int base) { return static_cast<uint16_t>((base + n) << 8); };
      return {scan(0x3B), scan(0x54), scan(0x5E), scan(0x68)};
    }
  }
}

// Ctrl with a character key, as the BIOS reports it.
std::optional<uint16_t> ctrl_character(char32_t c) {
  // The low five bits are the same for both cases of a letter: 'a' (0x61) and 'A' (0x41) both give
  // 1, hence 0x1E01.
  if (is_letter(c)) return word(scan_of(c), static_cast<uint8_t>(c & 0x1F));
  switch (c) {
    case '[': case '{': return 0x1A1B;
    case ']': case '}': return 0x1B1D;
    case '\\': case '|': return 0x1A1B;  // the fallback key for Ctrl [
    case '@': case '2': case ' ': return 0x0300;
    case '^': case '6': return 0x071E;
    case '-': case '_': return 0x0C1F;
    // Enter, Backspace, Tab and Esc get here as character codes when the terminal reports them
    // with a modifier: "[27;5;13~" is Ctrl-Enter, 0x1C0A.
    case 0x0D: return 0x1C0A;
    case 0x08: case 0x7F: return 0x0E7F;
    case 0x09: return 0x9400;
    case 0x1B: return 0x011B;
    default: return std::nullopt;
  }
}

// Alt with a character key.
std::optional<uint16_t> alt_character(char32_t c) {
  // A low byte of 0 tells an Alt key from the plain one; the scan code still says which letter it
  // was, the same for both cases.
  if (is_letter(c)) return word(scan_of(c), 0);
  // '1' gives 0x7800 and '9' gives 0x8000. '0' carries on with 0x8100 but needs its own case,
  // since it comes before '1' in ASCII.
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + (c - '1')) << 8);
  switch (c) {
    case '0': return 0x8100;
    case '-': return 0x8200;
    case '=': return 0x8300;
    case '[': case ']': case ';': case '\'': case '`': case '\\': case ',': case '.': case '/':
      return word(scan_of(c), 0);
    case 0x0D: return 0xA600;
    case 0x09: return 0xA500;
    case 0x08: case 0x7F: return 0x0E00;
    case 0x1B: return 0x0100;
    default: return std::nullopt;
  }
}

// Splits "a;b;c" (sub-parameters after ':' dropped) into numbers; an empty
// parameter is 0. False when anything but digits, ';' and ':' occurs.
bool parse_parameters(std::string_view body, std::vector<int>* out) {
  // One parameter is there from the start, so callers may read element 0 even for an empty body
  // such as that of "[A".
  out->assign(1, 0);
  bool in_sub = false;
  for (char ch : body) {
    if (ch == ';') {
      out->push_back(0);
      in_sub = false;
    } else if (ch == ':') {
      in_sub = true;
    } else if (ch >= '0' && ch <= '9') {
      // Digits of a sub-parameter are passed over until the next ';', so "97:65;5" becomes 97 and
      // 5.
      if (in_sub) continue;
      int& v = out->back();
      // Tested before the multiplication, so a long run of digits can't overflow: the largest
      // value that can be stored is 100000 * 10 + 9.
      if (v > 100000) return false;
      v = v * 10 + (ch - '0');
    } else {
      return false;
    }
  }
  return true;
}

// The reported parameter is the modifier bits plus 1, so 5 means 4, MOD_CTRL. A missing parameter,
// 0 and 1 all mean no modifiers.
int modifiers_of(const std::vector<int>& p, size_t index) {
  if (index >= p.size() || p[index] <= 1) return 0;
  return p[index] - 1;
}

// The numbering skips 16 and 22, so the function keys need two ranges and two single cases: 15 is
// F5, 17 is F6 and 21 is F10.
std::optional<NamedKey> tilde_key(int n) {
  switch (n) {
    case 1: case 7: return NamedKey::home;
    case 2: return NamedKey::insert;
    case 3: return NamedKey::del;
    case 4: case 8: return NamedKey::end;
    case 5: return NamedKey::page_up;
    case 6: return NamedKey::page_down;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 11);
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<NamedKey>(static_cast<int>(NamedKey::f6) + n - 17);
    case 23: return NamedKey::f11;
    case 24: return NamedKey::f12;
    default: return std::nullopt;
  }
}

// Serves both the ESC [ and the ESC O forms; ss3_key turns down the one letter that it doesn't
// accept.
std::optional<NamedKey> final_letter_key(char final) {
  switch (final) {
    case 'A': return NamedKey::up;
    case 'B': return NamedKey::down;
    case 'C': return NamedKey::right;
    case 'D': return NamedKey::left;
    case 'H': return NamedKey::home;
    case 'F': return NamedKey::end;
    case 'P': return NamedKey::f1;
    case 'Q': return NamedKey::f2;
    case 'R': return NamedKey::f3;
    case 'S': return NamedKey::f4;
    case 'Z': return NamedKey::back_tab;
    default: return std::nullopt;
  }
}

// Expects a sequence that scan_escape_sequence called complete: it begins with '[' and has at
// least one more byte, so the size() - 2 below can't wrap around.
std::optional<uint16_t> csi_key(std::string_view s) {
  if (s.size() >= 3 && s[1] == '[') {  // Linux console F1-F5: ESC [ [ A .. E
    if (s.size() != 3 || s[2] < 'A' || s[2] > 'E') return std::nullopt;
    return key_for_named(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (s[2] - 'A')), 0);
  }
  const char final = s.back();
  std::vector<int> p;
  // Strips the '[' and the final byte: "[1;5H" leaves "1;5". Terminal replies with a private
  // marker, such as "[?1;2c", fail here because '?' is no digit, and so never pass for a key.
  if (!parse_parameters(s.substr(1, s.size() - 2), &p)) return std::nullopt;
  if (final == '~') {
    // In the modifyOtherKeys form 27 is a fixed marker, then come modifiers and character:
    // "[27;5;91~" is character 91, '[', with 5 - 1 = MOD_CTRL. This has to be tested before
    // tilde_key, which knows no key 27.
    if (p[0] == 27 && p.size() >= 3) return key_for_modified_character(static_cast<char32_t>(p[2]), modifiers_of(p, 1));
    const std::optional<NamedKey> key = tilde_key(p[0]);
    if (!key) return std::nullopt;
    return key_for_named(*key, modifiers_of(p, 1));
  }
  // The CSI u form has the character first and the modifiers second: "[91;5u" is Ctrl [ too.
  if (final == 'u') return key_for_modified_character(static_cast<char32_t>(p[0]), modifiers_of(p, 1));
  const std::optional<NamedKey> key = final_letter_key(final);
  if (!key) return std::nullopt;
  // "[A" has a single parameter, so index 1 is past the end and counts as no modifiers; "[1;5H"
  // gives Home with Ctrl, 0x7700.
  return key_for_named(*key, modifiers_of(p, 1));
}

std::optional<uint16_t> ss3_key(char final) {
  if (final == 'M') return key_for_named(NamedKey::enter, 0);
  const std::optional<NamedKey> key = final_letter_key(final);
  // Back tab is accepted only as "[Z"; "OZ" yields no key although the letter table knows 'Z'.
  if (!key || *key == NamedKey::back_tab) return std::nullopt;
  return key_for_named(*key, 0);
}

}  // namespace

std::optional<uint16_t> key_for_character(char32_t c) {
  // These codes must be taken out before the Ctrl-letter range below, which covers some of them:
  // 0x09 would otherwise come out as Ctrl-I, 0x1709, and not as Tab, 0x0F09.
  switch (c) {
    case 0x00: return 0x0300;
    case 0x08: case 0x7F: return 0x0E08;
    case 0x09: return 0x0F09;
    case 0x0D: return 0x1C0D;
    case 0x1B: return 0x011B;
    case CTRL_LEFT_BRACKET_FALLBACK: return 0x1A1B;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    default: break;
  }
  // Adding 0x60 finds the letter whose key was held with Ctrl: 0x03 becomes 'c', scan code 0x2E,
  // so the word is 0x2E03.
  if (c >= 0x01 && c <= 0x1A) return word(scan_of(c + 0x60), static_cast<uint8_t>(c));
  if (c >= 0x20 && c <= 0x7E) return word(scan_of(c), static_cast<uint8_t>(c));
  const std::optional<uint8_t> cp = unicode_to_cp437(c);
  // Characters beyond ASCII have no key on the US layout and carry scan code 0: U+00E9 is code
  // 0x82 and gives 0x0082.
  if (cp) return word(0, *cp);
  return std::nullopt;
}

std::optional<uint16_t> key_for_modified_character(char32_t c, int modifiers) {
  const bool ctrl = (modifiers & MOD_CTRL) != 0;
  const bool alt = (modifiers & (MOD_ALT | MOD_META)) != 0;
  // Ctrl and Alt together have no word here, so the key is dropped and not reported as one of the
  // two.
  if (ctrl && alt) return std::nullopt;
  if (ctrl) return ctrl_character(c);
  if (alt) return alt_character(c);
  // Tab is the one character whose Shift must be looked at. For the others the shifted character
  // itself arrives, as 'A' does in "[27;2;65~".
  if ((modifiers & MOD_SHIFT) != 0 && c == 0x09) return 0x0F00;
  return key_for_character(c);
}

std::optional<uint16_t> key_for_named(NamedKey key, int modifiers) {
  const NamedWords w = named_words(key);
  const bool ctrl = (modifiers & MOD_CTRL) != 0;
  const bool alt = (modifiers & (MOD_ALT | MOD_META)) != 0;
  if (ctrl && alt) return std::nullopt;
  // Ctrl is tested before Shift, so Ctrl-Shift gives the Ctrl word.
  if (ctrl) return w.ctrl;
  if (alt) return w.alt;
  if ((modifiers & MOD_SHIFT) != 0) return w.shifted;
  return w.plain;
}

std::optional<uint16_t> key_for_function_number(int n) {
  // Keeps the group index inside MODS: (60 - 1) / 12 = 4 is its last element.
  if (n < 1 || n > 60) return std::nullopt;
  constexpr int MODS[5] = {0, MOD_SHIFT, MOD_CTRL, MOD_CTRL | MOD_SHIFT, MOD_ALT};
  // 22 falls in group 21 / 12 = 1 (Shift) as key 21 % 12 = 9, F10, so the word is 0x5D00. The sum
  // below needs f1 to f12 to be consecutive in NamedKey.
  const int group = (n - 1) / 12;
  const int key = (n - 1) % 12;
  return key_for_named(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + key), MODS[group]);
}

std::optional<ModifiedKey> named_key_from_terminfo_name(std::string_view name) {
  struct Entry {
    std::string_view stem;
    NamedKey key;
  };
  constexpr Entry ENTRIES[] = {
      {"kUP", NamedKey::up},   {"kDN", NamedKey::down},       {"kLFT", NamedKey::left},
      {"kRIT", NamedKey::right}, {"kHOM", NamedKey::home},    {"kEND", NamedKey::end},
      {"kPRV", NamedKey::page_up}, {"kNXT", NamedKey::page_down}, {"kIC", NamedKey::insert},
      {"kDC", NamedKey::del},
  };
  if (name.size() < 2) return std::nullopt;
  const char digit = name.back();
  if (digit < '2' || digit > '8') return std::nullopt;
  const std::string_view stem = name.substr(0, name.size() - 1);
  for (const Entry& e : ENTRIES) {
    // The digit is the xterm parameter, one more than the modifier bits: "kHOM5" is Home with 4,
    // MOD_CTRL. The accepted digits 2 to 8 give 1 to 7.
    if (e.stem == stem) return ModifiedKey{e.key, digit - '1'};
  }
  return std::nullopt;
}

EscapeScan scan_escape_sequence(std::string_view s) {
  if (s.empty()) return EscapeScan::incomplete;
  // One byte after the 'O' completes the form whatever it is; ss3_key decides whether it stands
  // for a key.
  if (s[0] == 'O') return s.size() < 2 ? EscapeScan::incomplete : EscapeScan::complete;
  if (s[0] != '[') return EscapeScan::not_a_sequence;
  if (s.size() < 2) return EscapeScan::incomplete;
  if (s[1] == '[') return s.size() < 3 ? EscapeScan::incomplete : EscapeScan::complete;
  for (size_t i = 1; i < s.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The first byte in 0x40-0x7E ends the sequence and must also be the last one given: "[A" is
    // complete, "[A1" is refused.
    if (b >= 0x40 && b <= 0x7E) return i + 1 == s.size() ? EscapeScan::complete : EscapeScan::not_a_sequence;
    // Before the final byte only 0x20-0x3F may occur, which takes in digits, ';', ':' and the
    // private markers; a control byte breaks the sequence off.
    if (b < 0x20 || b > 0x3F) return EscapeScan::not_a_sequence;
  }
  return EscapeScan::incomplete;
}

std::optional<uint16_t> key_for_escape_sequence(std::string_view s) {
  // Scanning again here lets a caller pass any bytes, and gives ss3_key and csi_key the minimum
  // length they index without checking.
  if (scan_escape_sequence(s) != EscapeScan::complete) return std::nullopt;
  if (s[0] == 'O') return ss3_key(s[1]);
  return csi_key(s);
}

}  // namespace orq::gdn
