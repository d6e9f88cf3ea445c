// load_template: fills the template model from its object in ORQ.GET.
#pragma once

#include "gdn/designer/designer_settings.h"
#include "gdn/designer/template_model.h"
#include "platform/env.h"

namespace orq::gdn {

// For a new template only sets the name (the settings name). Otherwise reads
// the object at the settings' offset in directory + "ORQ.GET": its name,
// the field records (marking every named slot in use) and the text lines
// (as text cells). `tmpl` starts with an empty map and no slot in use.
// Returns 0 or the internal error number: 3000 open, 3001 seek, 3002 read
// or item length (also a named record beyond the last slot), 3003 unknown
// type, alignment or keywording code, 3405 a text cell outside the map.
int load_template(platform::Env& env, const DesignerSettings& settings, Template* tmpl);

}  // namespace orq::gdn
