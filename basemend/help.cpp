// basemend's --help text.
#include "basemend/help.h"

namespace orq::basemend {

// Supplies the program's name, its one-line description and its help text as three strings in one
// constant. Adjacent literals join into a single string, so commas stand only between the three
// fields: one after an inner line would end the help text there, and each line needs its own \n.
// The search orders told here are behaviour that hostile_names_test.cpp exercises, such as $TEMP,
// textbase directory, current directory for the work file, so text and program must change
// together.
const cli::ProgramFacts PROGRAM = {
    "basemend",
    "Linux version of BASEMEND 1.00, the textbase update program for DOS.",
    "Usage: basemend TEXTBASE\n"
    "       basemend --help | --version\n"
    "\n"
    "Brings the textbase TEXTBASE up to date, in place, from the supplemental\n"
    "textbase BASEMEND.ORQ: texts that BASEMEND.ORQ holds in another version\n"
    "replace theirs, texts that TEXTBASE lacks are added under new numbers, and\n"
    "matching tempsaved texts are rewritten. TEXTBASE is the textbase's path and\n"
    "name, with or without .ORQ (/data/tb/PROJECTS, projects.orq).\n"
    "\n"
    "Files:\n"
    "  BASEMEND.ORQ  read from the current directory, else from the directory\n"
    "                that holds the basemend program\n"
    "  BASEMEND.$$$  work file in $TEMP, else beside the textbase, else in the\n"
    "                current directory; removed at the end\n"
    "  BASEMEND.LOG  beside the textbase; an entry is appended after a change\n"
    "\n"
    "Exit status: 0 when the run reached its end, whether or not anything\n"
    "changed; 1 after the usage text or any failure, and when the output could\n"
    "not be written (the update itself is then complete).\n"
    "\n"
    "No argument, several, or one that begins with -, / or ? prints the usage\n"
    "text of the DOS program. Full description: man basemend\n",
};

}  // namespace orq::basemend
