// orqtb's --help text.
#include "orqtb/help.h"

namespace orq::orqtb {

const cli::ProgramFacts PROGRAM = {
    "orqtb",
    "Dumps and checks textbases of the ORQ product; it has no DOS counterpart.",
    "Usage: orqtb dump [--json] TEXTBASE\n"
    "       orqtb dump [--json] --supplemental FILE\n"
    "       orqtb check [--json] TEXTBASE\n"
    "       orqtb --help | --version\n"
    "\n"
    "  dump TEXTBASE         list what the textbase holds\n"
    "  dump --supplemental FILE\n"
    "                        list a supplemental textbase (BASEMEND.ORQ)\n"
    "  check TEXTBASE        check every invariant of its files\n"
    "  --json                one JSON document instead of the listing\n"
    "\n"
    "TEXTBASE is named as for BASEMEND: with or without its extension, \"/\" or \"\\\"\n"
    "between directories, letters matched without regard to case. orqtb only reads,\n"
    "and takes no lock.\n"
    "check prints one line per violation: FILE OFFSET: what is wrong.\n"
    "\n"
    "Exit status: 0 done and clean, 1 violations found, 2 a file cannot be read,\n"
    "the command line is wrong, or the output could not be written.\n"
    "\n"
    "Full description: man orqtb\n",
};

}  // namespace orq::orqtb
