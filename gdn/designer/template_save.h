// save_template: rewrites ORQ.GET through ORQ.GE$ with the template
// replaced (in its place), added (at the end) or removed (purge). Every
// other object is copied byte for byte; ORQ.GET is deleted only once the
// new file is complete and flushed to disk.
#pragma once

#include <cstdint>
#include <string>

#include "gdn/designer/template_model.h"
#include "platform/env.h"
#include "platform/file.h"

namespace orq::gdn {

// Returns 0 when done, FULL_DISK_STATUS (3004) when a write to ORQ.GE$ found
// the disk full (ORQ.GE$ is then left for the caller to delete), or the
// internal error number (3005, 3007, 3101, 3202..3212, 3400).
int save_template(platform::Env& env, const std::string& directory, const Template& tmpl, bool purge);

// Writes one item (tag, length, value) and adds its size to *size. Tag 3
// and tags outside the item table are internal error 3400; a failed write
// is 3205, a full disk 3004.
int write_item(platform::File& out, uint8_t tag, uint8_t length, const uint8_t* value, unsigned* size);

}  // namespace orq::gdn
