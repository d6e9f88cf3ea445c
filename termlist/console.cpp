// Standard output with line and column tracking.
#include "termlist/console.h"

namespace orq::termlist {

void Console::print(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      ++lines_;
      column_ = 0;
    } else if (c == '\r') {
      column_ = 0;
    } else if (c == '\t') {
      column_ = (column_ / 8 + 1) * 8;
    } else if (c == '\b') {
      if (column_ > 0) --column_;
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xC0)) {
      // Bells and other controls do not move; UTF-8 continuation bytes
      // belong to the character before them.
    } else {
      ++column_;
    }
  }
}

}  // namespace orq::termlist
