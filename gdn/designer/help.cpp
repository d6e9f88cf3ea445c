// The --help texts of orqgdn and gdnlaunch.
#include "gdn/designer/help.h"

namespace orq::gdn {

// The header's extern declarations give these const objects external linkage; without that include
// they would be local to this file. Adjacent literals join into one string, so a comma after any
// usage line but the last would start a new initializer. Statuses 2 and 3 are typed out here and
// must change together with the constants in help.h. The larger ones are the error number modulo
// 256: 3500 - 13 * 256 = 172 and 3004 - 11 * 256 = 188.
const cli::ProgramFacts ORQGDN_PROGRAM = {
    "orqgdn",
    "Linux version of ORQ.GDN, the template designer for DOS.",
    "Usage: orqgdn /GDN PREFIX\n"
    "       orqgdn --help | --version\n"
    "\n"
    "The full-screen template designer. The program that starts it writes the\n"
    "settings file PREFIXORQ.GDD (PREFIX is empty or ends with /), which names\n"
    "the template and the directory of its template file ORQ.GET; the designer\n"
    "lets you edit the template and saves it into ORQ.GET. To open a template\n"
    "yourself, use gdnlaunch.\n"
    "\n"
    "It needs a terminal of at least 80 x 25. F2 saves, F3 leaves without\n"
    "saving, F10 opens the design menu.\n"
    "\n"
    "Exit status: 0 after Save or purGe; 1 after Release or Quit; 2 when this\n"
    "text could not be written; 3 when there is no usable terminal; otherwise\n"
    "the low 8 bits of an internal error number (172 for 3500, a wrong launch;\n"
    "188 for 3004, a full disk while saving).\n"
    "\n"
    "Full description: man orqgdn\n",
};

// The designer's status is passed on, so the tmux tests read 0 after F2, 1 after F3 and 188 after
// the full-disk box from gdnlaunch itself. The 2 here is FRONT_DOOR_FAILURE_STATUS, typed out as
// text.
const cli::ProgramFacts GDNLAUNCH_PROGRAM = {
    "gdnlaunch",
    "Starts the template designer orqgdn as the DOS host program did.",
    "Usage: gdnlaunch [--] NAME [DIRECTORY]\n"
    "       gdnlaunch --help | --version\n"
    "\n"
    "Opens the template NAME (1 to 28 characters, case matters) of the template\n"
    "file DIRECTORY/ORQ.GET in the designer orqgdn, which must lie beside\n"
    "gdnlaunch. DIRECTORY defaults to the current directory; ORQ.GET is created\n"
    "there when it is missing. The settings file ORQ.GDD goes to a private\n"
    "scratch directory in $TMPDIR (default /tmp), removed afterwards, also when\n"
    "gdnlaunch is ended by SIGHUP, SIGINT or SIGTERM. A NAME that begins with -\n"
    "must follow --.\n"
    "\n"
    "Exit status: the designer's (see orqgdn --help), 2 for the launcher's own\n"
    "errors, or the signal that ended it.\n"
    "\n"
    "Full description: man gdnlaunch\n",
};

}  // namespace orq::gdn
