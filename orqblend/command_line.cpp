// Reading the command line left to right. A switch is an argument beginning
// with "-", or with "/" when it is exactly two characters long (longer ones
// are paths); only its second character counts, in either case.
#include "orqblend/command_line.h"

namespace orq::orqblend {

namespace {

// "/l" is a switch but "/lib" is a plain argument. A lone "-" is a switch too; it has no letter
// and ends up reported as unrecognized.
bool is_switch(const std::string& arg) {
  if (arg.empty()) return false;
  if (arg[0] == '-') return true;
  return arg[0] == '/' && arg.size() == 2;
}

char switch_letter(const std::string& arg) {
  if (arg.size() < 2) return '\0';
  const char c = arg[1];
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Collects the settings and errors while the arguments are read in order. Errors do not stop the
// reading, so one run can report several.
struct Reader {
  CommandLine result;
  bool object_list_started = false;

  void set_precedence(Precedence p) {
    // Any earlier choice counts, even the same switch given twice. The error is recorded and the
    // later value still replaces the earlier one.
    if (result.settings.precedence != Precedence::none)
      result.errors.push_back("Only one -i or -s switch may be used.");
    result.settings.precedence = p;
  }

  void set_operation(Operation op) {
    if (result.settings.operation != Operation::none)
      result.errors.push_back("Only one of -c, -a or -x may be used.");
    result.settings.operation = op;
  }

  void take_switch(const std::string& arg) {
    switch (switch_letter(arg)) {
      case 'i': set_precedence(Precedence::orq_file); return;
      case 's': set_precedence(Precedence::supplemental_file); return;
      case 'l': result.settings.list = true; return;
      case 'a': set_operation(Operation::add); return;
      case 'c': set_operation(Operation::copy); return;
      case 'x': set_operation(Operation::except); return;
      case 'o':
        if (result.settings.operation == Operation::none)
          result.errors.push_back("-o requires previous -c, -a or -x.");
        // The list starts even after the error above, so the names that follow are taken as
        // objects and do not each add an illegal argument error.
        object_list_started = true;
        return;
      default: result.errors.push_back("Unrecognized switch " + arg); return;
    }
  }

  // False when the object list overflowed and reading must stop.
  bool take_plain(const std::string& arg) {
    RunSettings& s = result.settings;
    // Before -o the first plain argument is the input file and a second one is an error; after -o
    // each plain argument is an object name. In "-a in -o one two", "in" is the file and the other
    // two are objects. With -o ahead of the file name, that name becomes an object and
    // final_checks reports the file as missing.
    if (object_list_started) {
      if (s.objects.size() == MAX_OBJECT_NAMES) {
        result.object_list_overflow = true;
        return false;
      }
      s.objects.push_back(arg);
      return true;
    }
    if (s.has_supplemental) {
      result.errors.push_back("Illegal argument " + arg);
      return true;
    }
    s.has_supplemental = true;
    s.supplemental_name = arg;
    return true;
  }

  // These checks wait for the end because switches may come in any order, so -l can precede the
  // option it conflicts with.
  void final_checks() {
    const RunSettings& s = result.settings;
    if (!s.has_supplemental) result.errors.push_back("No input filename specified.");
    if (s.operation != Operation::none && s.objects.empty())
      result.errors.push_back("Selected option requires object list.");
    if (s.list && (s.operation != Operation::none || s.precedence != Precedence::none))
      result.errors.push_back("-l option cannot be used with other options.");
  }
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  Reader reader;
  if (args.empty() || (args.size() == 1 && !args[0].empty() && args[0][0] == '?')) {
    reader.result.usage = true;
    return reader.result;
  }
  for (const std::string& arg : args) {
    if (is_switch(arg)) {
      reader.take_switch(arg);
    } else if (!reader.take_plain(arg)) {
      // An overflow returns at once without the final checks, so the caller has to look at
      // object_list_overflow as well as at the errors.
      return reader.result;
    }
  }
  reader.final_checks();
  return reader.result;
}

}  // namespace orq::orqblend
