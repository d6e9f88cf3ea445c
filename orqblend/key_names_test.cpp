// Printed key names: both ends of every run of named extended slots, the
// unnamed slots between them, every special slot, and the plain-code rules.
#include "orqblend/key_names.h"

#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace orq::orqblend {
namespace {

// Checks key_name one code class at a time, with ext and spc turning a byte into an extended or
// special code. The extended class is compared for every byte from 0 to 255 with a map unpacked
// from runs of names, so a misplaced name and an unexpected one both show up. The special and
// plain classes are checked at chosen codes.
uint16_t ext(unsigned b) { return static_cast<uint16_t>(EXTENDED_KEY_BASE + b); }
uint16_t spc(unsigned b) { return static_cast<uint16_t>(SPECIAL_KEY_BASE + b); }

// The named slots as runs of consecutive bytes; every other byte is "?".
TEST(KeyNames, EveryExtendedCode) {
  const struct {
    unsigned first;
    const char* names;  // separated by blanks
  } runs[] = {
      {1, "Alt-ESC"},
      {4, "^@"},
      {15, "Alt-Backspace Shift-Tab"},
      {17, "Alt-Q Alt-W Alt-E Alt-R Alt-T Alt-Y Alt-U Alt-I Alt-O Alt-P"},
      {27, "Alt-[ Alt-] Alt-Enter"},
      {31, "Alt-A Alt-S Alt-D Alt-F Alt-G Alt-H Alt-J Alt-K Alt-L"},
      {40, "Alt-; Alt-' Alt-`"},
      {44, "Alt-\\"},
      {45, "Alt-Z Alt-X Alt-C Alt-V Alt-B Alt-N Alt-M"},
      {52, "Alt-, Alt-. Alt-/"},
      {56, "Alt-*"},
      {60, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
      {72, "Home Up PgUp Alt-Minus <- Num-5 -> Alt-Plus End Down PgDn Ins Del"},
      {85, "Shift-F1 Shift-F2 Shift-F3 Shift-F4 Shift-F5 Shift-F6 Shift-F7 Shift-F8 Shift-F9 "
           "Shift-F10"},
      {95, "^F1 ^F2 ^F3 ^F4 ^F5 ^F6 ^F7 ^F8 ^F9 ^F10"},
      {105, "Alt-F1 Alt-F2 Alt-F3 Alt-F4 Alt-F5 Alt-F6 Alt-F7 Alt-F8 Alt-F9 Alt-F10"},
      {115, "^PrtSc ^<- ^-> ^End ^PgDn ^Home"},
      {121, "Alt-1 Alt-2 Alt-3 Alt-4 Alt-5 Alt-6 Alt-7 Alt-8 Alt-9 Alt-0"},
      {131, "Alt-- Alt-= ^PgUp"},
      {134, "F11 F12 Shift-F11 Shift-F12 ^F11 ^F12 Alt-F11 Alt-F12"},
      {142, "^Up ^Minus ^Num-5 ^Plus ^Down ^Ins ^Del ^Tab ^/ ^*"},
      {152, "Alt-Home Alt-Up Alt-PgUp"},
      {156, "Alt-<-"},
      {158, "Alt-->"},
      {160, "Alt-End Alt-Down Alt-PgDn Alt-Ins Alt-Del Alt-/ Alt-Tab Alt-Enter"},
  };
  // The words of a run take consecutive bytes from its first: in the run at 72, Home is 72, Num-5
  // is 77 and Del is 84. A name therefore cannot contain a blank.
  std::map<unsigned, std::string> expected;
  for (const auto& run : runs) {
    std::istringstream words(run.names);
    unsigned b = run.first;
    for (std::string w; words >> w;) expected[b++] = w;
  }
  // An overlap would overwrite a map entry and leave fewer than 144.
  EXPECT_EQ(expected.size(), 144u);  // no run overlaps another
  for (unsigned b = 0; b <= 255; ++b) {
    const auto it = expected.find(b);
    EXPECT_EQ(key_name(ext(b)), it == expected.end() ? "?" : it->second) << "extended byte " << b;
  }
}

TEST(KeyNames, SpecialCodes) {
  const char* named[] = {"^Backspace", "Num-+", "Num--", "Num-*", "Tab",    "Enter",      "^Enter",
                         "Backspace",  "^[",    "^Up",   "^Down", "^Space", "Scroll-lock"};
  for (unsigned b = 1; b <= 13; ++b) EXPECT_EQ(key_name(spc(b)), named[b - 1]) << "special " << b;
  // 0 and 14 border the named run; 46 and 47 sit at and just past SPECIAL_KEY_SLOTS.
  for (unsigned b : {0u, 14u, 46u, 47u, 255u}) EXPECT_EQ(key_name(spc(b)), "?") << "special " << b;
}

// A caret form shows the character 0x40 above the code, so 0x1F gives ^_ (0x5F). 0x1B is the
// exception and has caret codes on both sides. From 0x20 up the raw byte is quoted, even 0x7F.
TEST(KeyNames, PlainCodes) {
  const struct {
    uint16_t code;
    std::string name;
  } cases[] = {
      {0x00, "^@"},  {0x01, "^A"},  {0x1A, "^Z"},   {0x1B, "ESC"},  {0x1C, "^\\"},
      {0x1F, "^_"},  {0x20, "' '"}, {'a', "'a'"},   {'Z', "'Z'"},   {0x7F, "'\x7F'"},
      {0xF0, std::string{'\'', static_cast<char>(0xF0), '\''}},
  };
  for (const auto& c : cases) EXPECT_EQ(key_name(c.code), c.name) << "plain " << c.code;
}

}  // namespace
}  // namespace orq::orqblend
