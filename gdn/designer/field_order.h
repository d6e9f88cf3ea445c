// The order of the fields (the order in which the host program prompts
// them): the list of the slots in use, and a new order applied to the field
// table and the cell map. Reordering moves no field on the frame; only
// slot numbers change.
#pragma once

#include <cstdint>
#include <vector>

#include "gdn/designer/designer.h"

namespace orq::gdn {

// The slots in use, in increasing slot order.
std::vector<uint8_t> field_order(const FieldTable& table);

// `order` is a permutation of field_order(): the field of slot order[k]
// goes to the k-th slot in use (slot k while the slots in use are 0..n-1).
// The records are moved along the cycles of the permutation, none copied,
// and each moved field's cells are marked with its new slot (character
// 255). The in-use marks stay as they are.
void apply_order(Designer& d, const std::vector<uint8_t>& order);

}  // namespace orq::gdn
