// Insertion into and lookup in the key trees of the work file, by walking
// the tree or through the index of a deep tree.
#include "basemend/key_tree.h"

#include <vector>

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

constexpr int32_t INDEX_REACH = 1 << 30;

using RelativeKey = std::pair<int32_t, int32_t>;

// The key relative to the origin, or nothing when a part lies 2^30 or more
// from the origin's: within that reach any two keys differ by less than
// 2^31, where the wrapping difference is the true one.
std::optional<RelativeKey> relative_key(const TextKey& origin, const TextKey& key) {
  const int32_t d1 = static_cast<int32_t>(key.part1 - origin.part1);
  const int32_t d2 = static_cast<int32_t>(key.part2 - origin.part2);
  if (d1 < -INDEX_REACH || d1 >= INDEX_REACH || d2 < -INDEX_REACH || d2 >= INDEX_REACH)
    return std::nullopt;
  return RelativeKey{d1, d2};
}

// The tree of `low_byte` is walked from now on.
void stop_indexing(RootTable& roots, uint8_t low_byte) {
  if (const DeepTreeIndex* index = roots.deep[low_byte].get())
    roots.indexed_keys -= static_cast<uint32_t>(index->keys.size());
  roots.deep[low_byte].reset();
  roots.walked_only.set(low_byte);
}

// Builds the index of the tree of `low_byte` from its nodes.
MaybeError build_index(WorkFile& work, RootTable& roots, uint8_t low_byte) {
  auto index = std::make_unique<DeepTreeIndex>();
  std::vector<uint32_t> pending = {roots.roots[low_byte]};
  bool first_node = true;
  while (!pending.empty()) {
    const uint32_t offset = pending.back();
    pending.pop_back();
    NodeLinks node;
    if (MaybeError e = work.read_links(offset, &node)) return e;
    if (first_node) index->origin = node.key;
    first_node = false;
    const std::optional<RelativeKey> key = relative_key(index->origin, node.key);
    if (!key || roots.indexed_keys + index->keys.size() >= MAX_INDEXED_KEYS) {
      stop_indexing(roots, low_byte);
      return std::nullopt;
    }
    auto [entry, added] = index->keys.try_emplace(*key, DeepTreeIndex::Nodes{offset, offset});
    if (!added) {
      entry->second.first = std::min(entry->second.first, offset);
      entry->second.latest = std::max(entry->second.latest, offset);
    }
    if (node.greater != 0) pending.push_back(node.greater);
    if (node.less_equal != 0) pending.push_back(node.less_equal);
  }
  roots.indexed_keys += static_cast<uint32_t>(index->keys.size());
  roots.deep[low_byte] = std::move(index);
  return std::nullopt;
}

// Inserts through the index. Taken as nodes of one order, where equal keys
// count as smaller the later they came (the walk sends them to the
// less-or-equal side), the new node's neighbours are the first node of the
// nearest smaller key and the latest node of the nearest key at or above
// its own; of two neighbours in a search tree one lies below the other and
// has the free child that the walk ends at. *done is false when the index
// had to be given up and the walk must insert.
MaybeError insert_by_index(WorkFile& work, RootTable& roots, uint8_t low_byte, const Node& node,
                           bool* done) {
  *done = false;
  DeepTreeIndex& index = *roots.deep[low_byte];
  const std::optional<RelativeKey> key = relative_key(index.origin, node.key);
  if (!key || roots.indexed_keys >= MAX_INDEXED_KEYS) {
    stop_indexing(roots, low_byte);
    return std::nullopt;
  }
  const auto above = index.keys.lower_bound(*key);
  const uint32_t successor = above != index.keys.end() ? above->second.latest : 0;
  const uint32_t predecessor = above != index.keys.begin() ? std::prev(above)->second.first : 0;
  const bool under_successor = successor > predecessor;
  const uint32_t parent_offset = under_successor ? successor : predecessor;
  Node parent;
  if (MaybeError e = work.read(parent_offset, &parent)) return e;
  uint32_t& child = under_successor ? parent.less_equal : parent.greater;
  if (child != 0) {
    // Not the tree the index describes: the walk decides.
    stop_indexing(roots, low_byte);
    return std::nullopt;
  }
  if (MaybeError e = work.append(node, &child)) return e;
  if (MaybeError e = work.write(parent_offset, parent)) return e;
  if (above != index.keys.end() && above->first == *key) {
    above->second.latest = child;
  } else {
    index.keys.emplace_hint(above, *key, DeepTreeIndex::Nodes{child, child});
    ++roots.indexed_keys;
  }
  *done = true;
  return std::nullopt;
}

}  // namespace

void RootTable::clear() {
  roots.fill(0);
  for (std::unique_ptr<DeepTreeIndex>& index : deep) index.reset();
  walked_only.reset();
  indexed_keys = 0;
}

int compare_keys(const TextKey& a, const TextKey& b) {
  const int first = compare_part(a.part1, b.part1);
  return first != 0 ? first : compare_part(a.part2, b.part2);
}

MaybeError insert_node(WorkFile& work, RootTable& roots, Node node) {
  node.greater = 0;
  node.less_equal = 0;
  const auto low_byte = static_cast<uint8_t>(node.key.part1 & 0xFF);
  uint32_t& root = roots.roots[low_byte];
  if (root == 0) return work.append(node, &root);
  if (roots.deep[low_byte]) {
    bool done = false;
    if (MaybeError e = insert_by_index(work, roots, low_byte, node, &done)) return e;
    if (done) return std::nullopt;
  }
  uint32_t parent_offset = root;
  for (uint32_t depth = 1;; ++depth) {
    NodeLinks links;
    if (MaybeError e = work.read_links(parent_offset, &links)) return e;
    const bool greater = compare_keys(node.key, links.key) > 0;
    const uint32_t next = greater ? links.greater : links.less_equal;
    if (next != 0) {
      parent_offset = next;
      continue;
    }
    Node parent;
    if (MaybeError e = work.read(parent_offset, &parent)) return e;
    uint32_t& child = greater ? parent.greater : parent.less_equal;
    if (MaybeError e = work.append(node, &child)) return e;
    if (MaybeError e = work.write(parent_offset, parent)) return e;
    if (depth >= DEEP_TREE && !roots.deep[low_byte] && !roots.walked_only.test(low_byte))
      return build_index(work, roots, low_byte);
    return std::nullopt;
  }
}

MaybeError find_node(WorkFile& work, const RootTable& roots, const TextKey& key,
                     std::optional<Node>* found) {
  found->reset();
  const auto low_byte = static_cast<uint8_t>(key.part1 & 0xFF);
  if (const DeepTreeIndex* index = roots.deep[low_byte].get()) {
    // Every key of the tree lies within the index's reach, so a key beyond
    // it is not in the tree.
    const std::optional<RelativeKey> relative = relative_key(index->origin, key);
    if (!relative) return std::nullopt;
    const auto entry = index->keys.find(*relative);
    if (entry == index->keys.end()) return std::nullopt;
    Node node;
    if (MaybeError e = work.read(entry->second.first, &node)) return e;
    *found = node;
    return std::nullopt;
  }
  uint32_t offset = roots.roots[low_byte];
  while (offset != 0) {
    NodeLinks links;
    if (MaybeError e = work.read_links(offset, &links)) return e;
    const int order = compare_keys(key, links.key);
    if (order == 0) {
      Node node;
      if (MaybeError e = work.read(offset, &node)) return e;
      *found = node;
      return std::nullopt;
    }
    offset = order > 0 ? links.greater : links.less_equal;
  }
  return std::nullopt;
}

}  // namespace orq::basemend
