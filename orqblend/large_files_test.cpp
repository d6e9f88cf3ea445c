// Merges and listings of files larger than the blocks they are read and
// written in (object files of a few hundred kilobytes, listings longer than
// the pieces they are printed in): the merged file, the reports and the
// listing are exactly what the rules give, whatever falls on a block edge.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orqblend/orqblend_fixture.h"

namespace orq::orqblend {
namespace {

using test::BlendDir;
using test::obj;
using test::Obj;
using test::set;

// Bodies of varying length, so that objects straddle block edges at every
// offset of their layout.
std::string body_for(int i, char fill) {
  return std::string(60 + static_cast<size_t>(i * 7 % 90), fill) + std::to_string(i);
}

TEST(LargeFiles, MergedFileAndReportsAreThoseTheRulesGive) {
  const int count = 5000;
  std::vector<Obj> orq;
  std::vector<Obj> supplemental;
  std::vector<Obj> merged;
  std::string replaced;
  for (int i = 0; i < count; ++i) {
    orq.push_back(obj("OLD" + std::to_string(i), body_for(i, 'o')));
    supplemental.push_back(obj("NEW" + std::to_string(i), body_for(i, 'n')));
  }
  // Every third ORQ object has a supplemental namesake, in another case and
  // in reverse order, so that the supplemental file is read out of order.
  for (int i = 0; i < count; i += 3) {
    supplemental[static_cast<size_t>(count - 1 - i)].name = "old" + std::to_string(i);
  }
  for (int i = 0; i < count; ++i) {
    const bool shared = i % 3 == 0;
    const size_t at = static_cast<size_t>(i);
    merged.push_back(shared ? supplemental[static_cast<size_t>(count) - 1 - at] : orq[at]);
    if (shared) replaced += (replaced.empty() ? "\t" : "\n\t") + orq[static_cast<size_t>(i)].name;
  }
  for (const Obj& o : supplemental) {
    if (o.name.rfind("NEW", 0) == 0) merged.push_back(o);
  }
  BlendDir d;
  d.write("ORQ.GET", test::file_of(orq));
  d.write("NEW.GET", test::file_of(supplemental));
  ASSERT_GT(d.read("ORQ.GET").size(), 2u * 256 * 1024);
  const test::RunResult r = d.run({"NEW.GET", "-s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(d.read("ORQ.GET"), test::file_of(merged));
  EXPECT_EQ(r.out, std::string(test::COMPLETED) +
                       "However, some of the objects in ORQ.GET were\n"
                       "replaced by objects of the same name which were in\n"
                       "NEW.GET.\n\nThose objects which were replaced were:\n\n" +
                       replaced + "\n\nYour original ORQ.GET file has been renamed to ORQGET.BAK\n");
  EXPECT_EQ(d.read("ORQGET.BAK"), test::file_of(orq));
}

TEST(LargeFiles, SetMergesAndListingsAcrossBlocks) {
  const int count = 2500;
  std::vector<Obj> orq;
  std::vector<Obj> supplemental;
  std::vector<Obj> merged;
  std::string listing = "\nContents of keyboard macro file NEW.MAC\n\n";
  for (int i = 0; i < count; ++i) {
    const std::string name = "SET" + std::to_string(i);
    const std::vector<testing::KeyDef> own = {{'a', std::vector<uint16_t>(40 + i % 50, 'x')},
                                              {testing::extended_key(60), {'y'}}};
    const std::vector<testing::KeyDef> other = {{'b', std::vector<uint16_t>(30 + i % 70, 'z')}};
    orq.push_back(set(name, other));
    supplemental.push_back(set(name, own));
    std::vector<testing::KeyDef> joined = own;
    joined.insert(joined.end(), other.begin(), other.end());
    merged.push_back(set(name, joined));
    listing += "\tSet: " + name + "\n\t    Key: 'a'\n\t    Key: F1\n";
  }
  BlendDir d;
  d.write("ORQ.MAC", test::file_of(orq));
  d.write("NEW.MAC", test::file_of(supplemental));
  d.remove("ORQ.MAC");
  const test::RunResult listed = d.run({"NEW.MAC", "-l"});
  EXPECT_EQ(listed.status, 0);
  ASSERT_GT(listed.out.size(), 64u * 1024);
  EXPECT_EQ(listed.out, listing);

  d.write("ORQ.MAC", test::file_of(orq));
  const test::RunResult r = d.run({"NEW.MAC"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(d.read("ORQ.MAC"), test::file_of(merged));
}

}  // namespace
}  // namespace orq::orqblend
