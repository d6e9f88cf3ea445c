// orqblend's --help text.
#include "orqblend/help.h"

namespace orq::orqblend {

// Supplies the fixed texts about the program as one constant. main hands it to cli::answer when
// the front door recognises a request, and to cli::finish_output at the end of either path. The
// usage lines are adjacent literals joined into one string, so each needs its own line end, and a
// comma among them would start another field. The status 1 given here for unwritable output is the
// 1 that main passes to finish_output, so the two must change together.
const cli::ProgramFacts PROGRAM = {
    "orqblend",
    "Linux version of ORQBLEND 2.0a, the object file merge utility for DOS.",
    "Usage: orqblend FILE [-i | -s] [-a | -c | -x  -o NAME...]\n"
    "       orqblend FILE -l\n"
    "       orqblend --help | --version | '?'\n"
    "\n"
    "Merges the object file FILE (keystroke macros .MAC, named macros .MCR or\n"
    "templates .GET) into ORQ.MAC, ORQ.MCR or ORQ.GET of the current directory,\n"
    "which is replaced; the old one is kept as ORQMAC.BAK, ORQMCR.BAK or\n"
    "ORQGET.BAK, which must not exist yet. Or lists the objects of both files.\n"
    "\n"
    "  -i             the ORQ file wins where both hold an object of one name\n"
    "  -s             FILE wins where both hold an object of one name\n"
    "  -l             list the objects of FILE and of the ORQ file; change nothing\n"
    "  -a -o NAME...  add only the named objects of FILE\n"
    "  -c -o NAME...  copy the named objects of the ORQ file into FILE\n"
    "  -x -o NAME...  merge every object of FILE but the named ones\n"
    "\n"
    "A switch may also begin with / (/L); only its second letter counts.\n"
    "orqblend '?' prints the usage text of the DOS program (quote the ? so that\n"
    "the shell does not expand it).\n"
    "\n"
    "Exit status: 0 after a merge, a listing or the usage text; 1 after any\n"
    "error or a cancelled merge, and when the output could not be written.\n"
    "\n"
    "Full description: man orqblend\n",
};

}  // namespace orq::orqblend
