// orqtb's --help text.
#include "orqtb/help.h"

namespace orq::orqtb {

// Constant text for the command line front end: the program's name, a one-line description and the
// usage text, in the order cli::ProgramFacts takes them. The usage text is one string made of
// adjacent literals, so a comma between two of them would start another initializer, and each line
// has to bring its own line end. The statuses it lists are those the lost output test expects: 0
// for a clean run, 1 for violations, 2 when the output cannot be written.
const cli::ProgramFacts PROGRAM = {
    "orqtb",
    "Dumps and checks textbases of the ORQ product; it has no DOS counterpart.",
    "Usage: orqtb dump [--json] TEXTBASE\n"
    "       orqtb dump [--json] --supplemental FILE\n"
    "       orqtb check [--json] TEXTBASE\n"
    "       orqtb recover TEXTBASE\n"
    "       orqtb --help | --version\n"
    "\n"
    "  dump TEXTBASE         list what the textbase holds\n"
    "  dump --supplemental FILE\n"
    "                        list a supplemental textbase (BASEMEND.ORQ)\n"
    "  check TEXTBASE        check every invariant of its files\n"
    "  recover TEXTBASE      undo what an interrupted BASEMEND update left half done\n"
    "  --json                one JSON document instead of the listing\n"
    "\n"
    "TEXTBASE is named as for BASEMEND: with or without its extension, \"/\" or \"\\\"\n"
    "between directories, letters matched without regard to case. dump and check\n"
    "only read, and take no lock; recover takes the textbase's lock and changes the\n"
    "files back from the update's undo journal (NAME.$01).\n"
    "check prints one line per violation: FILE OFFSET: what is wrong.\n"
    "\n"
    "Exit status: 0 done and clean (recover: nothing left to recover), 1 violations\n"
    "found (recover: something left alone, or the textbase in use), 2 a file cannot\n"
    "be read or a recovery failed, the command line is wrong, or the output could\n"
    "not be written.\n"
    "\n"
    "Full description: man orqtb\n",
};

}  // namespace orq::orqtb
