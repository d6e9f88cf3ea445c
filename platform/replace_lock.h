// The lock that serialises every read-modify-replace of an object file
// (ORQBLEND's merge and the designer's save) across runs and programs: an
// exclusive flock on the directory that holds the file, taken before the
// file is read and held until its replacement is in place. The directory
// survives the renames that replace the file, so every run locks the same
// thing whatever the file's name leads to at the moment.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/env.h"

namespace orq::platform {

// How long a run waits for another one before it gives up.
inline constexpr int REPLACE_LOCK_WAIT_MS = 5000;

// Takes the lock for the directory of `path`. While another run holds it,
// retries until `wait_ms` have passed, calling `on_wait` once (to tell the
// user) when it first has to wait; then ERROR_IN_USE. The lock lasts until
// *lock is closed or destroyed.
Status lock_for_replace(Env& env, const std::string& path, int wait_ms,
                        const std::function<void()>& on_wait, std::unique_ptr<File>* lock);

// Whether the final name of `path` leads to one file only: no other regular
// file (or link to one) in its directory matches it without regard to case.
// A replacement takes the name only after the old file has been moved away
// or deleted, and by then the name would lead to the other spelling: the
// replacement would fail with the old file gone from its name, and later
// runs would take the other file for it. So a run checks this before it
// changes anything. ERROR_AMBIGUOUS_NAME, with the spellings named, when
// there are several; the search's own failure as it is.
Status check_single_spelling(Env& env, const std::string& path);

}  // namespace orq::platform
