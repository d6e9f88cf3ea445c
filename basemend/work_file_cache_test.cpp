// The work file's page cache: what is read is what the file holds, nodes
// that straddle pages and pages evicted and read again included; cached
// nodes cost no system read; failed reads and writes behind the cache are
// reported as without it.
#include "basemend/work_file.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/test_env.h"

namespace orq::basemend {
namespace {

const char* const CANNOT_READ = "Cannot read work file ";
const char* const NO_ROOM = "No room on disk for work file ";

Node numbered(uint32_t k) {
  return Node{static_cast<uint16_t>(k), {k * 3 + 1, k ^ 0x5A5A5A5Au}, k * 7, k * 11,
              static_cast<uint16_t>(k & 0xFFFF), k + 1, k + 2};
}

struct Cached {
  orq::testing::ScratchDir dir;
  testing::TestEnv settings{platform::default_env()};
  testing::FaultEnv env{settings};
  WorkFile work;

  explicit Cached(uint32_t pages) : work(pages) {
    dir.make_dir("tmp");
    settings.set_env("TEMP", dir.file("tmp/"));
    EXPECT_FALSE(work.create(env, typed_name(dir.file("TB"))));
  }
  ~Cached() { work.remove(); }

  // The node as the file on disk holds it.
  Node on_disk(uint32_t offset) const {
    const std::vector<uint8_t> bytes = dir.read_file("tmp/BASEMEND.$$$").value();
    EXPECT_LE(offset + NODE_SIZE, bytes.size());
    return decode_node(std::span<const uint8_t, NODE_SIZE>(bytes.data() + offset, NODE_SIZE));
  }
};

void expect_same(const Node& a, const Node& b) { EXPECT_EQ(encode_node(a), encode_node(b)); }

TEST(WorkFileCache, ReadsSeeEveryWriteAcrossPageBoundariesAndEvictions) {
  // Two pages of cache for a file of five: pages are evicted and read in
  // again all the time.
  Cached c(2);
  const uint32_t COUNT = 700;
  std::vector<Node> expected(1);  // the zero node
  for (uint32_t k = 1; k < COUNT; ++k) {
    uint32_t offset = 0;
    ASSERT_FALSE(c.work.append(numbered(k), &offset));
    ASSERT_EQ(offset, k * NODE_SIZE);
    expected.push_back(numbered(k));
  }
  // Rewrites here and there, among them the nodes that straddle a page
  // boundary (4088..4116 and 8176..8204), each read back at once.
  std::mt19937 random(7);
  std::vector<uint32_t> rewritten = {146, 292, 1, COUNT - 1};
  for (int r = 0; r < 200; ++r) rewritten.push_back(1 + random() % (COUNT - 1));
  for (uint32_t k : rewritten) {
    Node changed = expected[k];
    changed.greater = random();
    changed.less_equal = random();
    ASSERT_FALSE(c.work.write(k * NODE_SIZE, changed));
    expected[k] = changed;
    Node back;
    ASSERT_FALSE(c.work.read(k * NODE_SIZE, &back));
    expect_same(back, changed);
  }
  // Every node, one by one and in runs that cross pages, as written and
  // as the file holds it.
  for (uint32_t k = 0; k < COUNT; ++k) {
    Node back;
    ASSERT_FALSE(c.work.read(k * NODE_SIZE, &back));
    expect_same(back, expected[k]);
    expect_same(c.on_disk(k * NODE_SIZE), expected[k]);
  }
  for (uint32_t first = 0; first < COUNT; first += 64) {
    const uint32_t count = std::min<uint32_t>(64, COUNT - first);
    std::vector<Node> nodes;
    ASSERT_FALSE(c.work.read_nodes(first * NODE_SIZE, count, &nodes));
    ASSERT_EQ(nodes.size(), count);
    for (uint32_t k = 0; k < count; ++k) expect_same(nodes[k], expected[first + k]);
  }
}

TEST(WorkFileCache, CachedNodesCostNoSystemReadAndUncachedOnesReportAFailedRead) {
  Cached c(2);
  // 300 nodes fill pages 0 to 2; page 0 gives way to page 2.
  for (uint32_t k = 1; k < 300; ++k) {
    uint32_t offset = 0;
    ASSERT_FALSE(c.work.append(numbered(k), &offset));
  }
  const int reads = c.env.count(testing::FaultOp::read);
  Node back;
  ASSERT_FALSE(c.work.read(299 * NODE_SIZE, &back));
  expect_same(back, numbered(299));
  ASSERT_FALSE(c.work.read(150 * NODE_SIZE, &back));  // straddles pages 1 and 2
  expect_same(back, numbered(150));
  EXPECT_EQ(c.env.count(testing::FaultOp::read), reads);

  // A node behind the end is not made up from the cached last page.
  MaybeError past = c.work.read(c.work.end(), &back);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->texts, (std::vector<std::string>{CANNOT_READ, c.work.name()}));
  EXPECT_TRUE(past->reason_line.empty());

  testing::FaultRule broken = testing::fail_nth(testing::FaultOp::read, 1, EIO, "BASEMEND.$$$");
  broken.persistent = true;
  c.env.add_rule(broken);
  ASSERT_FALSE(c.work.read(200 * NODE_SIZE, &back));  // still cached
  expect_same(back, numbered(200));
  for (uint32_t k : {1u, 146u}) {  // page 0 was evicted; 146 straddles pages 0 and 1
    SCOPED_TRACE(k);
    MaybeError e = c.work.read(k * NODE_SIZE, &back);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->texts, (std::vector<std::string>{CANNOT_READ, c.work.name()}));
    EXPECT_EQ(e->reason_line.rfind(c.work.name() + ": ", 0), 0u) << e->reason_line;
  }
  std::vector<Node> nodes;
  EXPECT_TRUE(c.work.read_nodes(NODE_SIZE, 64, &nodes));
  // Once the file can be read again, so can the evicted page.
  c.env.clear_rules();
  ASSERT_FALSE(c.work.read(146 * NODE_SIZE, &back));
  expect_same(back, numbered(146));
}

TEST(WorkFileCache, AFailedWriteLeavesNoCachedNodeTheFileDoesNotHold) {
  struct Case {
    const char* name;
    testing::FaultRule rule;
    bool reason;  // the report comes with the system's reason
  };
  const Case cases[] = {
      {"short write", testing::short_write_nth(1, "BASEMEND.$$$"), false},
      {"failed write", testing::fail_nth(testing::FaultOp::write, 1, EIO, "BASEMEND.$$$"), true},
      {"failed seek", testing::fail_nth(testing::FaultOp::seek, 1, EIO, "BASEMEND.$$$"), true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Cached c(4);
    for (uint32_t k = 1; k < 200; ++k) {
      uint32_t offset = 0;
      ASSERT_FALSE(c.work.append(numbered(k), &offset));
    }
    // Node 146 straddles two cached pages.
    const uint32_t offset = 146 * NODE_SIZE;
    Node back;
    ASSERT_FALSE(c.work.read(offset, &back));
    c.env.add_rule(test.rule);
    MaybeError e = c.work.write(offset, numbered(5000));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->texts, (std::vector<std::string>{NO_ROOM, c.work.name()}));
    EXPECT_EQ(e->reason_line.empty(), !test.reason) << e->reason_line;
    c.env.clear_rules();
    ASSERT_FALSE(c.work.read(offset, &back));
    expect_same(back, c.on_disk(offset));
  }
}

}  // namespace
}  // namespace orq::basemend
