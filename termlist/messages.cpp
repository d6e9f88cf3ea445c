// The lister's texts, word for word.
#include "termlist/messages.h"

#include "platform/dos_names.h"

namespace orq::termlist {

// Five line feeds set the banner apart from whatever was printed before it.
std::string banner_text() {
  return "\n\n\n\n\n"
         "\tTERMLIST version 2.0a\n"
         "\tKeyword lister of the ORQ text-database utilities\n"
         "\n";
}

// Each doubled backslash prints as one. The blank before the line end after "text file in" and the
// line of four blanks are part of the output.
std::string usage_text() {
  return "\n"
         "Usage:\n"
         "    TERMLIST <textbase> <textfile>\n"
         "Description:\n"
         "    TERMLIST is a utility that will gather all the keywords attached\n"
         "    to the specified ORQ textbase and write them to a text file in \n"
         "    alphabetical order.  The text file must not previously exist.\n"
         "Example:\n"
         "          TERMLIST C:\\ORQ\\TEXTBASE\\PROJECTS PROJECTS.LST\n"
         "    A text file named PROJECTS.LST is created, in the current working\n"
         "    directory, containing all the keywords attached to the textbase\n"
         "    PROJECTS in C:\\ORQ\\TEXTBASE.\n"
         "Note:\n"
         "    Each file is assumed to be in the current directory unless a path\n"
         "    is given.\n"
         "    \n";
}

namespace {

// Two bells for trouble with the keyword file, one for a list file that already exists, none for
// lack of memory or a list file that cannot be opened, written or closed. The switch has no
// default, so a compiler that checks enum switches can point out a new Failure left out here.
int bells_of(Failure failure) {
  switch (failure) {
    case Failure::keyword_file_not_found:
    case Failure::not_orq_file:
    case Failure::wrong_version:
    case Failure::no_keywords:
    case Failure::cannot_read_keyword_file:
      return 2;
    case Failure::list_file_exists:
      return 1;
    case Failure::no_memory_for_buffer:
    case Failure::no_memory_for_array:
    case Failure::cannot_open_list_file:
    case Failure::cannot_write_list_file:
    case Failure::cannot_close_list_file:
      return 0;
  }
  // Reached only by a value outside the enumerators.
  return 0;
}

// Each text ends with a line feed, which failure_report relies on to put the reason on a new line.
// Second lines open with a tab to stand under the text that follows "Error:" and its tab.
std::string text_of(Failure failure, std::string_view keyword_file, std::string_view list_file) {
  switch (failure) {
    case Failure::keyword_file_not_found:
      return "ORQ Keyword file " + platform::upper_case(keyword_file) +
             " not found.\n\tPlease re-check the path and textbase name and try again.\n";
    case Failure::list_file_exists:
      return "Text file " + platform::upper_case(list_file) +
             " exists.\n\tIt must be deleted or another name must be used instead.\n";
    case Failure::no_memory_for_buffer:
      return "Not enough memory for buffer\n";
    case Failure::no_memory_for_array:
      return "Not enough memory for array\n";
    case Failure::not_orq_file:
      return "File " + platform::upper_case(keyword_file) + " not an ORQ file\n";
    case Failure::wrong_version:
      return "ORQ keyword file wrong version\n";
    case Failure::no_keywords:
      return "ORQ Keyword file contains no keywords\n";
    case Failure::cannot_read_keyword_file:
      return "Couldn't read ORQ Keyword file " + platform::upper_case(keyword_file) + "\n";
    case Failure::cannot_open_list_file:
      return "Couldn't open .LST file\n";
    case Failure::cannot_write_list_file:
      return "Couldn't write .LST file\n";
    case Failure::cannot_close_list_file:
      return "Couldn't close .LST file\n";
  }
  return {};
}

}  // namespace

std::string failure_report(Failure failure, std::string_view keyword_file_name,
                           std::string_view list_file_name, std::string_view reason) {
  // The parentheses choose the count-and-character constructor, which gives an empty string for 0
  // bells. An existing list file "a.lst" yields "Error:", a tab, one bell, then "Text file A.LST
  // exists." and the advice line.
  std::string report = "Error:\t" + std::string(static_cast<size_t>(bells_of(failure)), '\a') +
                       text_of(failure, keyword_file_name, list_file_name);
  if (!reason.empty()) report += "\t" + std::string(reason) + "\n";
  return report;
}

// These are the two failures that another name on the command line can cure, so the usage text
// helps there.
bool failure_shows_usage(Failure failure) {
  return failure == Failure::keyword_file_not_found || failure == Failure::list_file_exists;
}

std::string searching_text(std::string_view textbase) {
  return "\n\tSearching for keywords in textbase " + platform::upper_case(textbase) + " . . .\n\n";
}

// For 12 and "out.lst" the line reads "The 12 keywords were written to text file OUT.LST." after a
// tab.
std::string final_text(uint16_t written, std::string_view list_file_name) {
  return "\tThe " + std::to_string(written) + " keywords were written to text file " +
         platform::upper_case(list_file_name) + ".\n";
}

}  // namespace orq::termlist
