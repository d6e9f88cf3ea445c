// Console: the lister's standard output. Every text goes through it so that
// it knows how many lines have been printed and in which column the next
// character lands (tab stops every 8 columns), which is how the percentage
// digits find the blanks printed after each display start.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

namespace orq::termlist {

class Console {
 public:
  explicit Console(std::ostream& out) : out_(out) {}

  void print(std::string_view text);
  void flush() { out_.flush(); }

  // Line ends printed so far.
  uint32_t lines() const { return lines_; }
  // Column (from 0) of the next character on the current line.
  uint32_t column() const { return column_; }

 private:
  std::ostream& out_;
  uint32_t lines_ = 0;
  uint32_t column_ = 0;
};

}  // namespace orq::termlist
