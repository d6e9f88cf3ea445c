// Key trees in the work file: 256 binary search trees chosen by the low
// byte of key part 1, ordered by (part 1, part 2) compared through the sign
// of their 32-bit wrapping difference. Equal keys go to the less-or-equal
// side, so a lookup finds the one inserted first. Only the root table is
// held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "basemend/run_error.h"
#include "basemend/text_record.h"
#include "basemend/work_file.h"

namespace orq::basemend {

using RootTable = std::array<uint32_t, 256>;

// Negative, zero or positive as a is less than, equal to or greater than b.
int compare_keys(const TextKey& a, const TextKey& b);

// Appends the node (its child offsets are cleared) and links it into the tree.
MaybeError insert_node(WorkFile& work, RootTable& roots, Node node);

// *found receives a copy of the first inserted node with that key, or nothing.
MaybeError find_node(WorkFile& work, const RootTable& roots, const TextKey& key,
                     std::optional<Node>* found);

}  // namespace orq::basemend
