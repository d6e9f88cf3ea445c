// Fixed-name scratch files (BASEMEND.$$$, ORQBLEND.$$$, ORQ.GE$) that two
// runs may reach for at the same moment: a run takes one only when it can
// lock it, and empties it only after that, and removes one by name only
// while the name still leads to the file it holds.
#pragma once

#include <memory>
#include <string>

#include "platform/env.h"

namespace orq::platform {

// Opens `path` for this run alone: created when missing, never through a
// symbolic link, locked exclusively and then truncated to nothing. A file
// that another run holds locked is left alone: ERROR_IN_USE.
Status open_scratch_file(Env& env, const std::string& path, std::unique_ptr<File>* out);

// Whether `path` still leads to the open `file`.
bool names_file(Env& env, const std::string& path, File& file);

// Removes `path` when it still leads to `file` (the scratch file this run
// holds, still open); otherwise leaves the name alone and answers ENOENT,
// or the handle's own failure when it cannot say which file it is.
Status remove_own_file(Env& env, const std::string& path, File& file);

}  // namespace orq::platform
