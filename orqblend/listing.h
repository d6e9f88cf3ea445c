// Listing an object file with -l: its title, then the names of its objects
// and, for keystroke macro files, the key each definition of each set binds.
#pragma once

#include <ostream>
#include <string>

#include "formats/object_io.h"
#include "orqblend/run_settings.h"
#include "platform/file.h"

namespace orq::orqblend {

// Prints on `out`; a failed read or check is returned, after the title and
// whatever was listed before it.
formats::ObjectIoResult list_object_file(platform::File& in, Kind kind, const std::string& file_name,
                                         std::ostream& out);

}  // namespace orq::orqblend
