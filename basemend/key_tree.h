// Key trees in the work file: 256 binary search trees chosen by the low
// byte of key part 1, ordered by (part 1, part 2) compared through the sign
// of their 32-bit wrapping difference. Equal keys go to the less-or-equal
// side, so a lookup finds the one inserted first. The nodes and their links
// are the work file's; the root table is held in memory.
//
// Nothing balances the trees, so keys that come in rising order make a
// tree a chain, and walking it costs a step per node. A tree that a walk
// finds deep (DEEP_TREE steps) gets an index in memory beside its nodes:
// every key of the tree with the first and the latest node inserted under
// it, in key order. Lookups then take the first node of the key; an
// insertion takes as parent the later inserted of the new key's neighbours
// in that order (the one that lies deeper in the tree), which is where the
// walk would have hung it, so the work file's bytes stay as they were. The
// keys are taken relative to the tree's root key, which makes the wrapping
// comparison an order as long as every part lies within 2^30 of the root's;
// a tree with keys further apart keeps being walked.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "basemend/run_error.h"
#include "basemend/text_record.h"
#include "basemend/work_file.h"

namespace orq::basemend {

// Walk steps after which a tree gets its index.
inline constexpr uint32_t DEEP_TREE = 32;
// Keys that the indexes of one root table hold at most (sound textbases have
// at most 4094 texts a side); a tree that would pass it is walked instead.
inline constexpr uint32_t MAX_INDEXED_KEYS = 8192;

// The index of one deep tree.
struct DeepTreeIndex {
  struct Nodes {
    uint32_t first = 0;   // work-file offset of the first node of the key
    uint32_t latest = 0;  // and of the one inserted last
  };
  TextKey origin;  // the root's key
  // By key, relative to the origin: (part 1, part 2) differences.
  std::map<std::pair<int32_t, int32_t>, Nodes> keys;
};

struct RootTable {
  std::array<uint32_t, 256> roots{};
  std::array<std::unique_ptr<DeepTreeIndex>, 256> deep;  // trees that have grown deep
  std::bitset<256> walked_only;  // trees whose keys lie too far apart for an index
  uint32_t indexed_keys = 0;

  uint32_t& operator[](size_t low_byte) { return roots[low_byte]; }
  uint32_t operator[](size_t low_byte) const { return roots[low_byte]; }
  // Empties every tree.
  void clear();
};

// Negative, zero or positive as a is less than, equal to or greater than b.
int compare_keys(const TextKey& a, const TextKey& b);

// Appends the node (its child offsets are cleared) and links it into the tree.
MaybeError insert_node(WorkFile& work, RootTable& roots, Node node);

// *found receives a copy of the first inserted node with that key, or nothing.
MaybeError find_node(WorkFile& work, const RootTable& roots, const TextKey& key,
                     std::optional<Node>* found);

}  // namespace orq::basemend
