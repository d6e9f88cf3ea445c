// Key trees in a work file: order, equal keys, lookups, insertion order.
#include "basemend/key_tree.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/env.h"
#include "testing/scratch_dir.h"

namespace orq::basemend {
namespace {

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
  ASSERT_FALSE(insert_node(t.work, t.roots, Node{6, {0x100, 1}, 0, 111, 0, 0, 0}));
  ASSERT_FALSE(insert_node(t.work, t.roots, Node{7, {0x100, 1}, 0, 222, 0, 0, 0}));
  ASSERT_FALSE(insert_node(t.work, t.roots, Node{8, {0x100, 0}, 0, 333, 0, 0, 0}));
  const std::optional<Node> found = t.find({0x100, 1});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->start, 111u);
  EXPECT_EQ(t.work.end(), 4 * NODE_SIZE);
  EXPECT_FALSE(t.find({0x100, 2}));
}

TEST(KeyTree, EveryInsertedKeyIsFoundAndNodesLieInInsertionOrder) {
  Tree t;
  std::mt19937 random(42);
  std::vector<TextKey> keys;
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
  ASSERT_FALSE(t.work.read_nodes(NODE_SIZE, 64, &nodes));
  for (size_t k = 0; k < nodes.size(); ++k) EXPECT_EQ(nodes[k].key, keys[k]);
}

}  // namespace
}  // namespace orq::basemend
