// Banner and usage texts.
#include "orqblend/usage.h"

namespace orq::orqblend {

// Must be the first thing written to standard output. The test helper calls this same function to
// learn the text it expects and strips, so rewording needs no change there, but printing anything
// ahead of it fails every test run.
void print_banner(std::ostream& out) {
  out << "\nORQBLEND Object File Merge Utility\n"
      << "Made for the ORQ text-database system\n"
      << "Version 2.0a\n";
}

void print_usage(std::ostream& out) {
  // The loop below ends each entry with a newline, so an entry that carries its own "\n" leaves a
  // blank line after it; that is how paragraphs are parted. Entries are broken by hand to fit 80
  // columns, counting a tab as eight.
  static const char* const LINES[] = {
      "This utility program combines two valid ORQ keystroke macro files, two valid",
      "ORQ named macro files, or two valid ORQ guided entry template files into one.\n",
      "The original ORQ file must be located in the current default drive and",
      "directory, and must be called ORQ.MAC (for keystroke macros), ORQ.MCR (for",
      "named macros), or ORQ.GET (for guided entry templates).  The supplemental",
      "file must contain objects of the same type (keystroke macro, named macro, or",
      "template), and have the corresponding file extension (.MAC, .MCR. or .GET).",
      "The resultant merged file will replace the current ORQ.MAC, ORQ.MCR, or",
      "ORQ.GET file in the current default drive and directory.\n",
      "To run this program, use the following DOS command line:\n",
      "\tORQBLEND <supplemental file path and name>.<MAC, MCR, or GET>\n",
      "optionally adding one or more of the following arguments:\n",
      "\t-i : ORQ file takes precedence",
      "\t-s : supplemental file takes precedence",
      "\t-l : list contents of file",
      "\t-a -o <object_list> : add named objects only",
      "\t-c -o <object_list> : copy named objects into supplemental file",
      "\t-x -o <object_list> : merge all except named objects",
  };
  for (const char* line : LINES) out << line << '\n';
}

}  // namespace orq::orqblend
