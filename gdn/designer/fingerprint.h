// Change fingerprints: CRC-16 chains over a field's parameters and over the
// whole template, by which the designer tells whether anything changed.
#pragma once

#include <cstdint>

#include "gdn/designer/template_model.h"

namespace orq::gdn {

// Over the name, the six attribute bytes, the valid-character list and the
// rectangle of the slot's record, continuing from `seed`.
uint16_t field_fingerprint(const Template& tmpl, int slot, uint16_t seed);
// From 0: every in-use slot in slot order, then all bytes of the cell map.
uint16_t change_fingerprint(const Template& tmpl);

}  // namespace orq::gdn
