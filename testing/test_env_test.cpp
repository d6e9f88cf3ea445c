// Tests of TestEnv: chosen environment variables, executable path, country
// settings, clock and terminal replace the base's answers; the rest passes
// through.
#include "testing/test_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "testing/scratch_dir.h"

namespace orq::testing {
namespace {

using platform::default_env;
using platform::File;
using platform::Status;

// One TestEnv over the default environment is taken through two phases: with no overrides its
// answers must equal the real ones, and after the setters they must equal the chosen ones. The
// terminal is then pointed at a scratch file, written through this helper and read back, and
// finally declared missing.
Status write_text(File& f, const std::string& text) {
  platform::WriteResult w = platform::write_exactly(f, text.data(), text.size());
  // A short write becomes an error of its own, so partial output cannot pass the ok() check.
  if (w.short_count) return Status::of(ENOSPC);
  return w.status;
}

TEST(TestEnv, OverridesReplaceTheBaseValues) {
  ScratchDir dir;
  TestEnv env(default_env());
  ::setenv("ORQ_FAULT_TEST_VAR", "real", 1);
  EXPECT_EQ(env.getenv("ORQ_FAULT_TEST_VAR"), std::optional<std::string>("real"));
  EXPECT_EQ(env.executable_path(), default_env().executable_path());

  // The real variable is still set here, so a nullopt answer can come only from the override.
  env.set_env("ORQ_FAULT_TEST_VAR", std::nullopt);
  env.set_env("TEMP", std::string("C:\\TMP"));
  env.set_executable_path("/opt/x/BASEMEND");
  env.set_country({.date_format = 1, .date_separator = ".", .time_separator = ":", .clock_24h = false});
  env.set_now({1989, 12, 21, 21, 15, 0});
  EXPECT_EQ(env.getenv("ORQ_FAULT_TEST_VAR"), std::nullopt);
  EXPECT_EQ(env.getenv("TEMP"), std::optional<std::string>("C:\\TMP"));
  EXPECT_EQ(env.executable_path(), "/opt/x/BASEMEND");
  EXPECT_EQ(env.country().date_format, 1);
  EXPECT_EQ(env.country().date_separator, ".");
  EXPECT_FALSE(env.country().clock_24h);
  EXPECT_EQ(env.local_now().year, 1989);
  EXPECT_EQ(env.local_now().hour, 21);
  ::unsetenv("ORQ_FAULT_TEST_VAR");

  // The terminal can be a file, or be missing.
  env.set_terminal_path(dir.file("tty"));
  std::unique_ptr<File> tty;
  ASSERT_TRUE(env.open_terminal(&tty).ok());
  ASSERT_TRUE(write_text(*tty, "\a50%").ok());
  // The File is destroyed before the read-back, so the comparison does not depend on when an open
  // handle passes its bytes on.
  tty.reset();
  EXPECT_EQ(dir.read_text("tty"), "\a50%");
  env.set_terminal_path("");
  EXPECT_EQ(env.open_terminal(&tty).error, ENXIO);
  EXPECT_EQ(tty, nullptr);
}

}  // namespace
}  // namespace orq::testing
