// RunSettings: everything the command line fixes before any file is touched:
// the supplemental file, precedence, operation, list flag and object list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orq::orqblend {

enum class Precedence { none, orq_file, supplemental_file };

enum class Operation { none, add, copy, except };

// The three kinds of object file, told apart by the file extension alone.
enum class Kind { keystroke_macros, named_macros, templates };

// The object list holds at most this many names.
inline constexpr size_t MAX_OBJECT_NAMES = 128;

struct RunSettings {
  bool has_supplemental = false;
  std::string supplemental_name;  // as typed; upper-cased at file set-up
  Precedence precedence = Precedence::none;
  Operation operation = Operation::none;
  bool list = false;
  std::vector<std::string> objects;  // names after -o, as typed, in order
};

}  // namespace orq::orqblend
