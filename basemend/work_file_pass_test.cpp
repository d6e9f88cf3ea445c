// The work file within a pass: nodes are held in the cached pages and reach
// the file when the pass ends, also when it ends with an error, so the file
// holds what node-by-node writes would have left; a write failing then is
// the pass's error, and reads see only what the file holds afterwards.
// Without reserved room, and beyond it, nodes are written one by one.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "basemend/work_file.h"
#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/test_env.h"

namespace orq::basemend {
namespace {

const char* const NO_ROOM = "No room on disk for work file ";

Node numbered(uint32_t k) {
  return Node{static_cast<uint16_t>(k), {k * 5 + 3, k ^ 0x33u}, k * 9, k * 13,
              static_cast<uint16_t>(k), 0, 0};
}

struct Pass {
  orq::testing::ScratchDir dir;
  testing::TestEnv settings{platform::default_env()};
  testing::FaultEnv env{settings};
  WorkFile work;

  explicit Pass(uint32_t pages = WORK_CACHE_PAGES,
                std::vector<testing::FaultRule> rules = {})
      : work(pages) {
    dir.make_dir("tmp");
    settings.set_env("TEMP", dir.file("tmp/"));
    for (const testing::FaultRule& rule : rules) env.add_rule(rule);
    EXPECT_FALSE(work.create(env, typed_name(dir.file("TB"))));
  }
  ~Pass() { work.remove(); }

  std::vector<uint8_t> on_disk() const { return dir.read_file("tmp/BASEMEND.$$$").value(); }

  // Appends nodes 1..count and gives every seventh one new links, as
  // insertions do; returns the bytes node-by-node writes would leave.
  std::vector<uint8_t> write_nodes(uint32_t count) {
    std::vector<Node> nodes(1);
    for (uint32_t k = 1; k <= count; ++k) {
      uint32_t offset = 0;
      EXPECT_FALSE(work.append(numbered(k), &offset));
      nodes.push_back(numbered(k));
      if (k % 7 == 0) {
        Node& parent = nodes[k / 2];
        parent.greater = offset;
        EXPECT_FALSE(work.write((k / 2) * NODE_SIZE, parent));
      }
    }
    std::vector<uint8_t> bytes;
    for (const Node& node : nodes) {
      const auto encoded = encode_node(node);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
  }

  void expect_reads(const std::vector<uint8_t>& bytes) {
    for (uint32_t offset = 0; offset + NODE_SIZE <= bytes.size(); offset += NODE_SIZE) {
      Node node;
      ASSERT_FALSE(work.read(offset, &node));
      EXPECT_EQ(encode_node(node),
                encode_node(decode_node(
                    std::span<const uint8_t, NODE_SIZE>(bytes.data() + offset, NODE_SIZE))));
    }
  }
};

TEST(WorkFilePass, NodesReachTheFileWhenThePassEndsWellOrBadly) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the pass fails" : "the pass ends well");
    Pass p;
    std::vector<uint8_t> expected;
    std::vector<uint8_t> during;
    MaybeError e = p.work.pass([&]() -> MaybeError {
      expected = p.write_nodes(400);  // over several pages
      during = p.on_disk();
      p.expect_reads(expected);
      if (fails) return textbase_error();
      return std::nullopt;
    });
    EXPECT_EQ(e ? e->texts : std::vector<std::string>{},
              fails ? std::vector<std::string>{TEXT_TEXTBASE_ERROR} : std::vector<std::string>{});
    EXPECT_EQ(during, std::vector<uint8_t>(NODE_SIZE, 0));  // only the zero node
    EXPECT_EQ(p.on_disk(), expected);
    p.work.release_room();
    EXPECT_EQ(p.on_disk(), expected);
    p.expect_reads(expected);
  }
}

// The held pages are written when the pass ends; a write that fails then is
// the error of the pass, even of one that failed itself, and afterwards
// nothing is read that the file does not hold.
TEST(WorkFilePass, AWriteFailingAsThePassEndsIsItsError) {
  struct Case {
    const char* name;
    testing::FaultRule rule;
    bool reason;  // the report comes with the system's reason
  };
  const Case cases[] = {
      // Counted from the pass's end: its first and second writes.
      {"short write", testing::short_write_nth(2, "BASEMEND.$$$"), false},
      {"failed write", testing::fail_nth(testing::FaultOp::write, 1, EIO, "BASEMEND.$$$"), true},
  };
  for (const Case& c : cases) {
    for (bool pass_fails : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pass_fails ? ", the pass failing too" : ""));
      Pass p;
      p.env.add_rule(c.rule);
      std::vector<uint8_t> expected;
      MaybeError e = p.work.pass([&]() -> MaybeError {
        expected = p.write_nodes(3000);  // more than one write's run of pages
        if (pass_fails) return textbase_error();
        return std::nullopt;
      });
      ASSERT_TRUE(e);
      EXPECT_EQ(e->texts, (std::vector<std::string>{NO_ROOM, p.work.name()}));
      EXPECT_EQ(e->reason_line.empty(), !c.reason) << e->reason_line;
      p.env.clear_rules();
      const std::vector<uint8_t> disk = p.on_disk();
      EXPECT_LT(disk.size(), expected.size());
      for (uint32_t offset = 0; offset + NODE_SIZE <= disk.size(); offset += NODE_SIZE) {
        Node node;
        ASSERT_FALSE(p.work.read(offset, &node));
        EXPECT_EQ(encode_node(node),
                  encode_node(decode_node(
                      std::span<const uint8_t, NODE_SIZE>(disk.data() + offset, NODE_SIZE))));
      }
    }
  }
}

// No room reserved: each node is written as it comes, so a full disk stops
// the pass at the node that does not fit.
TEST(WorkFilePass, WithoutReservedRoomNodesAreWrittenOneByOne) {
  Pass p(WORK_CACHE_PAGES,
         {testing::fail_nth(testing::FaultOp::reserve, 1, EOPNOTSUPP, "BASEMEND.$$$"),
          testing::short_write_nth(6, "BASEMEND.$$$")});
  uint32_t appended = 0;
  MaybeError e = p.work.pass([&]() -> MaybeError {
    for (uint32_t k = 1; k <= 20; ++k) {
      uint32_t offset = 0;
      if (MaybeError failed = p.work.append(numbered(k), &offset)) return failed;
      appended = k;
      EXPECT_EQ(p.on_disk().size(), (k + 1) * NODE_SIZE);
    }
    return std::nullopt;
  });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts, (std::vector<std::string>{NO_ROOM, p.work.name()}));
  EXPECT_EQ(appended, 4u);  // the zero node was the first write
}

// A work file that outgrows the reserved room of its two cached pages is
// written through from then on, with the same bytes in the end.
TEST(WorkFilePass, AFileOutgrowingTheReservedRoomIsWrittenThrough) {
  Pass p(2);
  std::vector<uint8_t> expected;
  ASSERT_FALSE(p.work.pass([&]() -> MaybeError {
    expected = p.write_nodes(700);
    return std::nullopt;
  }));
  EXPECT_EQ(p.on_disk(), expected);
  p.expect_reads(expected);
}

}  // namespace
}  // namespace orq::basemend
