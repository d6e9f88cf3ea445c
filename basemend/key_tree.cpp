// Insertion into and lookup in the key trees of the work file.
#include "basemend/key_tree.h"

namespace orq::basemend {

namespace {

// Builds and searches the trees directly in the work file, reading one node per level. Insertion
// and lookup start from the same root slot and take each turn through compare_keys, so a change to
// that order would hide nodes already stored. Offset 0 ends a path, both as an empty root and as a
// missing child.
int compare_part(uint32_t a, uint32_t b) {
  const int32_t difference = static_cast<int32_t>(a - b);
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

}  // namespace

int compare_keys(const TextKey& a, const TextKey& b) {
  const int first = compare_part(a.part1, b.part1);
  return first != 0 ? first : compare_part(a.part2, b.part2);
}

MaybeError insert_node(WorkFile& work, RootTable& roots, Node node) {
  node.greater = 0;
  node.less_equal = 0;
  uint32_t& root = roots[node.key.part1 & 0xFF];
  if (root == 0) return work.append(node, &root);
  uint32_t parent_offset = root;
  for (;;) {
    Node parent;
    if (MaybeError e = work.read(parent_offset, &parent)) return e;
    uint32_t& child = compare_keys(node.key, parent.key) > 0 ? parent.greater : parent.less_equal;
    if (child != 0) {
      parent_offset = child;
      continue;
    }
    // Appended first because the parent's copy needs the new node's offset in its child field
    // before it is written back.
    if (MaybeError e = work.append(node, &child)) return e;
    return work.write(parent_offset, parent);
  }
}

MaybeError find_node(WorkFile& work, const RootTable& roots, const TextKey& key,
                     std::optional<Node>* found) {
  found->reset();
  uint32_t offset = roots[key.part1 & 0xFF];
  while (offset != 0) {
    Node node;
    if (MaybeError e = work.read(offset, &node)) return e;
    const int order = compare_keys(key, node.key);
    if (order == 0) {
      *found = node;
      return std::nullopt;
    }
    offset = order > 0 ? node.greater : node.less_equal;
  }
  return std::nullopt;
}

}  // namespace orq::basemend
