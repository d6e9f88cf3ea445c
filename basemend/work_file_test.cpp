// Placement, locking and node I/O of the work file, on real directories.
#include "basemend/work_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/test_env.h"

namespace orq::basemend {
namespace {

using orq::testing::ScratchDir;

// Builds the setting for the tests that create a work file: a scratch directory holding tb and
// tmp, settings where a test puts TEMP, and a fault layer over them that can refuse or shorten
// file operations. The argument lies in tb, so the path of the work file tells which place was
// taken. TEMP and fault rules are set before create, and the files on disk are then compared with
// what WorkFile reports. An empty MaybeError means success, hence ASSERT_FALSE around create,
// append and read.
struct Places {
  ScratchDir dir;
  testing::TestEnv settings{platform::default_env()};
  // Built from settings, so it must stay declared after it; a TEMP set in settings later is still
  // seen through env.
  testing::FaultEnv env{settings};
  RunName argument;

  Places() {
    dir.make_dir("tb");
    dir.make_dir("tmp");
    argument = typed_name(dir.file("tb/PROJECTS"));
  }
};

TEST(WorkFile, PlacementFollowsTemp) {
  struct Case {
    const char* name;
    std::optional<std::string> temp;  // relative to the scratch dir; "~" = unset
    std::string expected;             // relative to the scratch dir
  };
  // Only the part of TEMP up to its last separator counts as the directory: "tmp/" gives tmp, but
  // "tmp" gives the scratch directory itself, as does "nosuch". "nosuch/" names a directory that
  // is not there, so the argument's directory tb is used, as when TEMP is unset.
  const Case cases[] = {
      {"trailing separator", "tmp/", "tmp/BASEMEND.$$$"},
      {"trailing backslash", "tmp\\", "tmp/BASEMEND.$$$"},
      {"no trailing separator", "tmp", "BASEMEND.$$$"},
      {"missing directory", "nosuch/", "tb/BASEMEND.$$$"},
      {"missing without separator", "nosuch", "BASEMEND.$$$"},
      {"unset", std::nullopt, "tb/BASEMEND.$$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Places p;
    p.settings.set_env("TEMP", c.temp ? std::optional<std::string>(p.dir.file(*c.temp)) : std::nullopt);
    WorkFile work;
    ASSERT_FALSE(work.create(p.env, p.argument));
    // One case ends TEMP in a backslash, so env resolves the name before it is compared with a
    // host path.
    EXPECT_EQ(p.env.resolve(work.name()), p.dir.file(c.expected));
    // The zero node is there and nothing else.
    const auto bytes = p.dir.read_file(c.expected);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::vector<uint8_t>(NODE_SIZE, 0));
    work.remove();
    EXPECT_FALSE(p.dir.exists(c.expected));
  }
}

TEST(WorkFile, AStaleWorkFileIsTruncated) {
  Places p;
  p.settings.set_env("TEMP", p.dir.file("tmp/"));
  // Longer than one node of 28 bytes, so leftover bytes would show in the size below.
  p.dir.write_file("tmp/BASEMEND.$$$", std::string(1000, 'x'));
  WorkFile work;
  ASSERT_FALSE(work.create(p.env, p.argument));
  EXPECT_EQ(work.name(), p.dir.file("tmp/BASEMEND.$$$"));
  EXPECT_EQ(p.dir.read_file("tmp/BASEMEND.$$$")->size(), NODE_SIZE);
  work.remove();
}

TEST(WorkFile, AWorkFileInUseIsLeftAloneAndTheNextPlaceTaken) {
  Places p;
  p.settings.set_env("TEMP", p.dir.file("tmp/"));
  WorkFile first;
  ASSERT_FALSE(first.create(p.env, p.argument));
  uint32_t offset = 0;
  ASSERT_FALSE(first.append(Node{7, {1, 2}, 3, 4, 5, 0, 0}, &offset));

  WorkFile second;
  ASSERT_FALSE(second.create(p.env, p.argument));
  EXPECT_EQ(second.name(), p.dir.file("tb/BASEMEND.$$$"));
  // The zero node and the appended one, 56 bytes: the second create did not truncate the file on
  // its way to tb.
  EXPECT_EQ(p.dir.read_file("tmp/BASEMEND.$$$")->size(), 2 * NODE_SIZE);
  Node back;
  ASSERT_FALSE(first.read(offset, &back));
  EXPECT_EQ(back.number, 7);
  second.remove();
  first.remove();
}

TEST(WorkFile, ASymbolicLinkIsNotFollowed) {
  Places p;
  p.settings.set_env("TEMP", p.dir.file("tmp/"));
  p.dir.write_file("precious", std::string("keep me"));
  // Following this link would truncate an existing file; following the next, dangling one would
  // create a new file.
  std::filesystem::create_symlink(p.dir.file("precious"), p.dir.file("tmp/BASEMEND.$$$"));
  std::filesystem::create_symlink(p.dir.file("nowhere"), p.dir.file("tb/BASEMEND.$$$"));
  WorkFile work;
  ASSERT_FALSE(work.create(p.env, p.argument));
  EXPECT_EQ(work.name(), "BASEMEND.$$$");  // the current directory
  EXPECT_EQ(*p.dir.read_text("precious"), "keep me");
  EXPECT_FALSE(p.dir.exists("nowhere"));
  work.remove();
}

TEST(WorkFile, NoPlaceAtAll) {
  Places p;
  testing::FaultRule refuse;
  refuse.op = testing::FaultOp::open;
  // The refusal must hold for every place that create tries, or a later one would succeed.
  refuse.persistent = true;
  refuse.error = EACCES;
  refuse.path_contains = "BASEMEND.$$$";
  p.env.add_rule(refuse);
  WorkFile work;
  MaybeError e = work.create(p.env, p.argument);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts, std::vector<std::string>{"Unable to create temporary work file"});
  EXPECT_TRUE(e->reason_line.empty());
}

TEST(WorkFile, ShortNodeWriteNamesTheWorkFile) {
  Places p;
  p.settings.set_env("TEMP", p.dir.file("tmp/"));
  testing::FaultRule full;
  full.op = testing::FaultOp::write;
  full.nth = 2;  // the first node after the zero node
  full.short_write = true;
  full.path_contains = "BASEMEND.$$$";
  p.env.add_rule(full);
  WorkFile work;
  ASSERT_FALSE(work.create(p.env, p.argument));
  uint32_t offset = 0;
  MaybeError e = work.append(Node{}, &offset);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->texts, (std::vector<std::string>{"No room on disk for work file ", work.name()}));
  work.remove();
}

TEST(WorkFile, NodeLayout) {
  // The bytes run from 01 to 1C without a repeat, so a swapped field, wrong byte order or padding
  // shows up.
  const Node node{0x0102, {0x03040506, 0x0708090A}, 0x0B0C0D0E, 0x0F101112, 0x1314, 0x15161718,
                  0x191A1B1C};
  const std::array<uint8_t, NODE_SIZE> expected = {
      0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0x0A, 0x09, 0x08, 0x07, 0x0E, 0x0D, 0x0C, 0x0B,
      0x12, 0x11, 0x10, 0x0F, 0x14, 0x13, 0x18, 0x17, 0x16, 0x15, 0x1C, 0x1B, 0x1A, 0x19};
  EXPECT_EQ(encode_node(node), expected);
  const Node back = decode_node(expected);
  EXPECT_EQ(encode_node(back), expected);
}

}  // namespace
}  // namespace orq::basemend
