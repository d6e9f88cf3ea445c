// Key trees in a work file: order, equal keys, lookups, insertion order.
#include "basemend/key_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/env.h"
#include "testing/scratch_dir.h"

namespace orq::basemend {
namespace {

// A fresh work file in its own scratch directory, with all roots zero. dir is declared first so
// that it is destroyed last, after the destructor body has removed the work file. A MaybeError
// tests true when it holds an error, so EXPECT_FALSE around a call means that it succeeded.
struct Tree {
  orq::testing::ScratchDir dir;
  WorkFile work;
  RootTable roots{};
  Tree() {
    dir.make_dir("tb");
    EXPECT_FALSE(work.create(platform::default_env(), typed_name(dir.file("tb/X"))));
  }
  ~Tree() { work.remove(); }
  std::optional<Node> find(TextKey key) {
    std::optional<Node> found;
    EXPECT_FALSE(find_node(work, roots, key, &found));
    return found;
  }
};

TEST(KeyTree, KeyOrderUsesTheSignOfTheWrappingDifference) {
  struct Case {
    TextKey a, b;
    int order;
  };
  // The order comes from the 32-bit difference read as signed: 0x80000000 - 0x7FFFFFFF is 1, so
  // the first is greater, and 0 - 0x80000001 wraps to 0x7FFFFFFF, also positive. Part 2 follows
  // the same rule: 0xFFFFFFFF - 0 reads as -1, which puts 0xFFFFFFFF before 0.
  const Case cases[] = {
      {{1, 0}, {2, 0}, -1},
      {{2, 9}, {2, 9}, 0},
      {{2, 1}, {2, 9}, -1},
      {{3, 0}, {2, 9}, 1},
      {{0x80000000u, 0}, {0x7FFFFFFFu, 0}, 1},
      {{0, 0}, {0x80000001u, 0}, 1},  // wraps: 0 - 0x80000001 is positive
      {{5, 0xFFFFFFFFu}, {5, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(compare_keys(c.a, c.b), c.order);
}

TEST(KeyTree, EmptyTreeFindsNothing) {
  Tree t;
  EXPECT_FALSE(t.find({1, 2}));
  EXPECT_FALSE(t.find({0, 0}));
}

TEST(KeyTree, EqualKeysBothStoredAndTheFirstFound) {
  Tree t;
  // Low byte 0 puts all three keys in tree 0. The second node hangs on the less-or-equal side of
  // the first, and the third, being smaller than both, goes below the second. The lookup must
  // therefore stop at the root, whose start is 111.
  ASSERT_FALSE(insert_node(t.work, t.roots, Node{6, {0x100, 1}, 0, 111, 0, 0, 0}));
  ASSERT_FALSE(insert_node(t.work, t.roots, Node{7, {0x100, 1}, 0, 222, 0, 0, 0}));
  ASSERT_FALSE(insert_node(t.work, t.roots, Node{8, {0x100, 0}, 0, 333, 0, 0, 0}));
  const std::optional<Node> found = t.find({0x100, 1});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->start, 111u);
  // Three nodes plus the zero node at offset 0, which keeps 0 free to mean "no child".
  EXPECT_EQ(t.work.end(), 4 * NODE_SIZE);
  EXPECT_FALSE(t.find({0x100, 2}));
}

TEST(KeyTree, EveryInsertedKeyIsFoundAndNodesLieInInsertionOrder) {
  Tree t;
  std::mt19937 random(42);
  std::vector<TextKey> keys;
  // 600 draws from 20000 possible keys over 256 trees give two or three nodes a tree on average,
  // far below DEEP_TREE, so this covers the plain walk.
  for (int k = 0; k < 600; ++k) {
    // Small parts keep the wrapping comparison a proper order.
    keys.push_back({static_cast<uint32_t>(random() % 5000), static_cast<uint32_t>(random() % 4)});
  }
  for (size_t k = 0; k < keys.size(); ++k) {
    ASSERT_FALSE(insert_node(t.work, t.roots,
                             Node{static_cast<uint16_t>(k), keys[k], 0, static_cast<uint32_t>(k),
                                  0, 0, 0}));
  }
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::optional<Node> found = t.find(keys[k]);
    ASSERT_TRUE(found);
    // The first inserted node of that key.
    size_t first = k;
    for (size_t j = 0; j < k; ++j)
      if (keys[j] == keys[k]) {
        first = j;
        break;
      }
    EXPECT_EQ(found->start, first);
  }
  std::vector<Node> nodes;
  // Reading starts behind the zero node, so nodes[k] is the node of the k-th insertion, counted
  // from 0.
  ASSERT_FALSE(t.work.read_nodes(NODE_SIZE, 64, &nodes));
  for (size_t k = 0; k < nodes.size(); ++k) EXPECT_EQ(nodes[k].key, keys[k]);
}

// The links a plain walk makes, kept in memory: what the work file must
// hold whatever way the program finds the parents.
struct ModelTree {
  struct Entry {
    TextKey key;
    uint32_t greater = 0;
    uint32_t less_equal = 0;
  };
  // With this placeholder, offset / NODE_SIZE is the index of a node's entry and the first real
  // node gets offset NODE_SIZE.
  std::vector<Entry> nodes = std::vector<Entry>(1);  // the zero node
  std::array<uint32_t, 256> roots{};

  void insert(TextKey key) {
    const auto offset = static_cast<uint32_t>(nodes.size() * NODE_SIZE);
    uint32_t* slot = &roots[key.part1 & 0xFF];
    // slot points at the link being followed, first the root and then a child field, so the loop
    // ends on the very link that has to receive the new offset.
    while (*slot != 0) {
      Entry& parent = nodes[*slot / NODE_SIZE];
      slot = compare_keys(key, parent.key) > 0 ? &parent.greater : &parent.less_equal;
    }
    *slot = offset;  // before the push: the slot may lie in the vector
    nodes.push_back(Entry{key, 0, 0});
  }
  // The first inserted node of the key, as the walk finds it.
  uint32_t find(TextKey key) const {
    for (uint32_t offset = roots[key.part1 & 0xFF]; offset != 0;) {
      const Entry& e = nodes[offset / NODE_SIZE];
      const int order = compare_keys(key, e.key);
      // Equal keys hang below one another on the less-or-equal side, so the first match on the way
      // down is the earliest inserted.
      if (order == 0) return offset;
      offset = order > 0 ? e.greater : e.less_equal;
    }
    return 0;
  }
};

// Key sequences that make deep trees: every node's links in the work file
// are those of a plain walk, and every key is found at its first node.
TEST(KeyTree, DeepTreesKeepTheLinksOfAPlainWalk) {
  enum class Ends { indexed, walked };  // how the tree of the low byte 0x41 ends up
  struct Case {
    const char* name;
    std::vector<TextKey> keys;
    Ends ends;
  };
  auto u = [](auto value) { return static_cast<uint32_t>(value); };
  // Calls key_of with k rising from 0; the cases that draw random numbers depend on that order to
  // give the same keys in each run.
  auto sequence = [](int count, auto key_of) {
    std::vector<TextKey> keys;
    for (int k = 0; k < count; ++k) keys.push_back(key_of(k));
    return keys;
  };
  std::mt19937 random(11);
  const uint32_t shared = 0x41;  // one low byte for all: one tree
  // Shifting the varying part left by 8 keeps the low byte at 0x41, so that except in the last
  // case all keys of a sequence pile up in one tree.
  const Case cases[] = {
      {"rising", sequence(3000, [&](int k) { return TextKey{shared + (u(k) << 8), 0}; }),
       Ends::indexed},
      {"falling", sequence(3000, [&](int k) { return TextKey{shared + (u(5000 - k) << 8), 7}; }),
       Ends::indexed},
      {"rising with equal keys and parts 2",
       sequence(3000, [&](int k) { return TextKey{shared + (u(k / 3) << 8), u(k * 7 % 5)}; }),
       Ends::indexed},
      {"rising, each key three times",
       sequence(3000, [&](int k) { return TextKey{shared + (u(k / 3) << 8), 4}; }), Ends::indexed},
      {"rising runs between random keys", sequence(3000, [&](int k) {
         // Each tenth key jumps to a random place below 100000; the nine after it continue the
         // rising run.
         const uint32_t high = k % 10 == 0 ? u(random() % 100000) : u(k);
         return TextKey{shared + (high << 8), u(random() % 3)};
       }),
       Ends::indexed},
      {"zigzag", sequence(3000, [&](int k) {
         // Gives 100000, 99999, 100002, 99997 and so on: the even steps grow a chain to the right
         // of the root and the odd steps one to the left, each about 1500 deep.
         const int high = k % 2 == 0 ? 100000 + k : 100000 - k;
         return TextKey{shared + (u(high) << 8), 0};
       }),
       Ends::indexed},
      {"rising, then keys beyond the index's reach",
       sequence(1500, [&](int k) {
         // The first 1000 keys are enough to get the tree an index. Key 1000 then lies more than
         // 2^30 from the root's part 1, so the index has to be given up and the tree walked from
         // there on.
         return k < 1000 ? TextKey{shared + (u(k) << 8), 0}
                         : TextKey{shared + (u(k) << 8) + 0x80000000u, 1};
       }),
       Ends::walked},
      {"parts 2 far apart", sequence(1500, [&](int k) {
         // Here part 1 stays close, but the odd keys' part 2 lies about 2^31 from the root's 0,
         // which rules out an index as well.
         return TextKey{shared + (u(k / 2) << 8), k % 2 == 0 ? 0u : 0x80000000u + u(k)};
       }),
       Ends::walked},
      {"several trees", sequence(4000, [&](int k) {
         // Low bytes 0x40 to 0x43 take turns, 1000 keys each, so four indexes share the count of
         // indexed keys; their 4000 keys stay below MAX_INDEXED_KEYS.
         return TextKey{u(k % 4) + 0x40 + (u(k) << 8), 0};
       }),
       Ends::indexed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    ModelTree model;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      ASSERT_FALSE(insert_node(t.work, t.roots,
                               Node{static_cast<uint16_t>(k), c.keys[k], 0,
                                    static_cast<uint32_t>(k), 0, 0, 0}));
      model.insert(c.keys[k]);
    }
    EXPECT_EQ(t.roots.deep[shared] != nullptr, c.ends == Ends::indexed);
    EXPECT_EQ(t.roots.walked_only.test(shared), c.ends == Ends::walked);
    ASSERT_EQ(t.work.end(), model.nodes.size() * NODE_SIZE);
    EXPECT_EQ(t.roots.roots, model.roots);
    // Starts at 1 to pass over the zero node. Comparing both links of every node shows that the
    // index chose the same parents as the walk.
    for (size_t k = 1; k < model.nodes.size(); ++k) {
      Node node;
      ASSERT_FALSE(t.work.read(static_cast<uint32_t>(k * NODE_SIZE), &node));
      ASSERT_EQ(node.greater, model.nodes[k].greater) << "node " << k;
      ASSERT_EQ(node.less_equal, model.nodes[k].less_equal) << "node " << k;
    }
    std::vector<TextKey> absent = {{shared + (777777u << 8), 0}, {shared, 99}, {0x42, 0}};
    for (const TextKey& key : c.keys) absent.push_back({key.part1, key.part2 + 12345});
    for (const TextKey& key : c.keys) {
      const std::optional<Node> found = t.find(key);
      ASSERT_TRUE(found);
      // start holds the insertion number k, and node k lies at (k + 1) * NODE_SIZE because of the
      // zero node.
      EXPECT_EQ(found->start * NODE_SIZE + NODE_SIZE, model.find(key));
    }
    // The model decides what counts as absent. Where keys lie too far apart the comparison is no
    // proper order, so only a walk of the same tree can tell what a lookup should find.
    for (const TextKey& key : absent) EXPECT_EQ(t.find(key).has_value(), model.find(key) != 0);
  }
}

}  // namespace
}  // namespace orq::basemend
