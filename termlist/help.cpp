// termlist's --help text.
#include "termlist/help.h"

namespace orq::termlist {

// Supplies constant text only, as three positional values: the command name, a one-line
// description and the help body. The adjacent literals of the body join into one string, so each
// line carries its own \n. Statements about sorting, line ends and exit status must change
// together with the lister's behaviour.
const cli::ProgramFacts PROGRAM = {
    "termlist",
    "Linux version of TERMLIST 2.0a, the keyword lister for DOS.",
    "Usage: termlist TEXTBASE LISTFILE\n"
    "       termlist --help | --version\n"
    "\n"
    "Writes every keyword of the textbase TEXTBASE (its keyword file\n"
    "TEXTBASE.KEY) into the new text file LISTFILE, sorted without regard to\n"
    "case, one keyword per line with CRLF line ends. LISTFILE must not exist.\n"
    "\n"
    "The screen is cleared and the percentages are shown on the terminal only\n"
    "(as far as its terminfo entry allows; nothing under TERM=dumb), so\n"
    "redirected output holds exactly the printed texts.\n"
    "\n"
    "Exit status: 0 after a listing; 1 after the usage text or any failure, and\n"
    "when the output could not be written.\n"
    "\n"
    "Any other number of arguments prints the usage text of the DOS program.\n"
    "Full description: man termlist\n",
};

}  // namespace orq::termlist
