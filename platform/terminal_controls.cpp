// Terminal controls from the terminfo database (through ncurses' tinfo).
#include "platform/terminal_controls.h"

// term.h defines a macro for every capability name; it comes last so that
// none of them can reach the declarations above.
#include <term.h>

namespace orq::platform {

namespace {

// The capability without its padding specifications "$<...>".
std::string without_padding(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = p + 2;
      while (*close != '\0' && *close != '>') ++close;
      if (*close == '>') {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string string_capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return without_padding(value);
}

std::string with_count(const std::string& by, const std::string& one, uint32_t n) {
  if (n == 0) return {};
  if (!by.empty()) {
    const char* expanded = tiparm(by.c_str(), static_cast<int>(n));
    if (expanded != nullptr) return expanded;
  }
  if (one.empty()) return {};
  std::string out;
  for (uint32_t i = 0; i < n; ++i) out += one;
  return out;
}

}  // namespace

TerminalControls load_terminal_controls(const std::string& type) {
  TerminalControls controls;
  if (type.empty()) return controls;
  // setupterm makes the entry current; the one current before (normally
  // none) is put back afterwards.
  TERMINAL* const previous = cur_term;
  int result = 0;
  if (setupterm(type.c_str(), -1, &result) != 0) {
    set_curterm(previous);
    return controls;
  }
  controls.clear = string_capability("clear");
  controls.save = string_capability("sc");
  controls.restore = string_capability("rc");
  controls.line_start = string_capability("cr");
  controls.up_by = string_capability("cuu");
  controls.up_one = string_capability("cuu1");
  controls.right_by = string_capability("cuf");
  controls.right_one = string_capability("cuf1");
  TERMINAL* const loaded = set_curterm(previous);
  del_curterm(loaded);
  return controls;
}

std::string move_up(const TerminalControls& controls, uint32_t n) {
  return with_count(controls.up_by, controls.up_one, n);
}

std::string move_right(const TerminalControls& controls, uint32_t n) {
  return with_count(controls.right_by, controls.right_one, n);
}

bool can_place_text(const TerminalControls& controls) {
  return !controls.save.empty() && !controls.restore.empty() && !controls.line_start.empty() &&
         (!controls.up_by.empty() || !controls.up_one.empty()) &&
         (!controls.right_by.empty() || !controls.right_one.empty());
}

}  // namespace orq::platform
