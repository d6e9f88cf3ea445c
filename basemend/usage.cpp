// The program's banner and usage text.
#include "basemend/usage.h"

namespace orq::basemend {

// Writes the program's fixed texts to a stream the caller supplies, so the choice of output is the
// caller's; neither function flushes it or checks its state.
void print_banner(std::ostream& out) {
  out << "\n"
         "BASEMEND 1.00 - textbase update program\n"
         "Brings a target textbase up to date from a supplemental textbase.\n"
         "\n";
}

void print_usage(std::ostream& out) {
  // An entry that ends in its own line end gets a second from the loop, which leaves a blank line
  // after that paragraph.
  static const char* const LINES[] = {
      "This program combines a \"supplemental textbase\" with a \"target textbase\",",
      "replacing outdated texts in the target with the versions of those same",
      "texts from the supplemental.\n",
      "The DOS command to run the program is:\n",
      "    BASEMEND [<drive>:][<path>]<target textbase name>\n",
      "where the drive and path are optional.\n",
      "The DOS filename of the supplemental textbase is BASEMEND.ORQ; this file",
      "must be either in the current working directory, or on the same disk",
      "and in the same directory as the BASEMEND program.\n",
  };
  for (const char* line : LINES) out << line << "\n";
}

}  // namespace orq::basemend
