// Short writes on real files through the fault-injecting platform layer:
// one text replaced with new keywords writes all seven textbase files, and
// a short write at any of those writes ends in the disk-full report.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "basemend/keyword_list.h"
#include "basemend/text_store.h"
#include "platform/env.h"
#include "testing/fault_env.h"
#include "testing/scratch_dir.h"
#include "testing/textbase_fixture.h"

namespace orq::basemend {
namespace {

using testing::FaultEnv;
using testing::FaultOp;
using testing::FaultRule;

testing::TextSpec text(std::string body, std::vector<std::string> keywords) {
  testing::TextSpec spec;
  spec.key1 = 0x77;
  spec.number = 6;
  spec.body = std::move(body);
  spec.keywords = std::move(keywords);
  return spec;
}

// Opens the seven files through `env` and replaces text 6 the way the
// reconciliation does: the text, its keyword list, then the keyword file
// and both free-space lists.
MaybeError replace_text(platform::Env& env, const std::string& base) {
  std::map<std::string, std::unique_ptr<platform::File>> files;
  for (const char* extension : testing::TEXTBASE_EXTENSIONS) {
    if (!env.open(base + "." + extension, platform::OpenMode::read_write, &files[extension]).ok()) {
      ADD_FAILURE() << "cannot open " << extension;
      return textbase_error();
    }
  }
  TextStore store = make_text_store(*files["ORQ"], *files["TIX"], *files["FTX"]);
  KeywordIndex keywords =
      make_keyword_index(*files["KEY"], *files["TKY"], *files["TPT"], *files["FKY"]);
  const std::vector<uint8_t> record =
      testing::encode_text_record(text(std::string(5000, 'n'), {"old", "new", "newer"}));
  if (MaybeError error = load_keyword_table(keywords.table)) return error;
  if (MaybeError error = store_version(store, record, 6, 0x1234)) return error;
  if (MaybeError error = replace_keyword_list(keywords, record, 6)) return error;
  if (MaybeError error = finish_keyword_table(keywords.table)) return error;
  if (MaybeError error = save_free_list(store.free_space)) return error;
  return save_free_list(keywords.free_space);
}

// Text 6 has a previous version and a long free gap, so that the update
// retires a version, frees it, splits a free extent and zero-fills.
void write_fixture(const testing::ScratchDir& dir) {
  testing::TextSpec spec = text("current", {"old", "gone"});
  spec.previous_body = "previous";
  testing::TextbaseBuilder("FAULTS").free_gap(9000).add_text(spec).write(dir.path());
}

TEST(TextStoreFaults, EveryShortWriteOfEveryFileIsTheDiskFullError) {
  for (const char* extension : testing::TEXTBASE_EXTENSIONS) {
    int nth = 1;
    for (;; ++nth) {
      SCOPED_TRACE(::testing::Message() << extension << " write " << nth);
      testing::ScratchDir dir;
      write_fixture(dir);
      FaultEnv env(platform::default_env());
      FaultRule rule;
      rule.op = FaultOp::write;
      rule.nth = nth;
      rule.short_write = true;
      rule.path_contains = std::string(".") + extension;
      env.add_rule(rule);
      const MaybeError error = replace_text(env, dir.file("FAULTS"));
      if (!env.fired()) {
        EXPECT_FALSE(error) << "a clean run";
        break;
      }
      ASSERT_TRUE(error);
      EXPECT_EQ(error->texts, std::vector<std::string>{TEXT_DISK_FULL});
    }
    EXPECT_GT(nth, 1) << extension << " is written";
  }
}

}  // namespace
}  // namespace orq::basemend
