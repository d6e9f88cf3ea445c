// The keyword lister's run: writes all keywords of a textbase, sorted
// without regard to case, into a new text file, one keyword per line.
//   termlist <textbase> <textfile>
// Everything is printed to `out`; the screen clear and the percentage digits
// go only to the controlling terminal, when there is one.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"
#include "termlist/keyword_store.h"

namespace orq::termlist {

// Longest accepted arguments; a longer one is answered with the usage text.
inline constexpr size_t MAX_TEXTBASE_ARG = 75;
inline constexpr size_t MAX_LIST_FILE_ARG = 79;

// `args` are the command-line arguments after the program name. Returns the
// exit status: 0 after a successful run, 1 after the usage text or a failure.
int termlist_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out);

// The same with the allocator of the keyword buffer and index given.
int termlist_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                 BlockAllocator& allocator);

}  // namespace orq::termlist
