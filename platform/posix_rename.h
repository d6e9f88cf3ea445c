// Renaming that never replaces an existing file, as a DOS rename behaves.
#pragma once

#include <string>

#include "platform/status.h"

namespace orq::platform {

// Renames `from` to `to` (both already resolved); fails with EEXIST when `to`
// exists. Uses renameat2(RENAME_NOREPLACE) and, where the file system does
// not offer it, rename_by_link.
Status rename_no_replace(const std::string& from, const std::string& to);

// The same by link() and unlink(): the new name is made as a hard link
// (which fails when it exists), then the old name is removed. When the old
// name cannot be removed, the new link is taken away again.
Status rename_by_link(const std::string& from, const std::string& to);

}  // namespace orq::platform
