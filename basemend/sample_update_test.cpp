// Updates of the sample textbases that the benchmark and the bundled sample
// use, at several sizes: the first run prints the right counts and leaves
// every supplemental text current in the target; a second run with the same
// BASEMEND.ORQ finds nothing new and changes no byte of any file.
#include <gtest/gtest.h>

#include <string>

#include "basemend/sample/sample_textbases.h"
#include "basemend/update_run_fixture.h"

namespace orq::basemend {
namespace {

using test_support::DirectoryBytes;
using test_support::records_by_key;
using test_support::UpdateDir;

std::string count_line(uint32_t count, const std::string& rest) {
  return std::to_string(count) + (count == 1 ? " text" : " texts") + rest;
}

TEST(SampleUpdate, ASecondRunChangesNothing) {
  for (uint32_t texts : {200u, 800u, 3200u}) {
    SCOPED_TRACE(std::to_string(texts) + " texts");
    const uint32_t added = texts / 4;
    const sample::SamplePair pair = sample::make_sample("PROJECTS", texts, added);
    UpdateDir u;
    u.target(pair.target);
    u.supplemental(pair.supplemental);

    ASSERT_EQ(u.run(), 0) << u.err;
    // The sample updates every third text and repeats the rest unchanged.
    const uint32_t updated = (texts + 2) / 3;
    const std::string counts =
        std::to_string(texts + added) + " input texts processed:\n" +
        count_line(updated, " updated from supplementary file.\n") + std::to_string(added) +
        " new texts added to textbase.\n" +
        count_line(texts - updated, " same in textbase and supplementary file.\n");
    EXPECT_NE(u.out.find(counts), std::string::npos) << u.out.substr(u.out.rfind('\r') + 1);
    EXPECT_NE(u.out.find(" has been updated.\n"), std::string::npos);
    const DirectoryBytes after = u.files();
    const auto supplemental = records_by_key(pair.supplemental.text_file());
    const auto target = records_by_key(after.at("PROJECTS.ORQ"));
    EXPECT_EQ(supplemental.size(), texts + added);
    EXPECT_EQ(target.size(), texts + added);
    for (const auto& [key, record] : supplemental) {
      ASSERT_TRUE(target.count(key)) << std::hex << key;
      EXPECT_EQ(target.at(key).stamp, record.stamp) << std::hex << key;
    }

    ASSERT_EQ(u.run(), 0) << u.err;
    EXPECT_NE(u.out.find(std::to_string(texts + added) +
                         " input texts processed:\n"
                         "There are no new or altered texts in supplementary file.\n"),
              std::string::npos)
        << u.out.substr(u.out.rfind('\r') + 1);
    EXPECT_NE(u.out.find(" has not been updated.\n"), std::string::npos);
    // All seven files, the lock file and the log entry of the first run.
    EXPECT_EQ(u.files(), after);
  }
}

}  // namespace
}  // namespace orq::basemend
