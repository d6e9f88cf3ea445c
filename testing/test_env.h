// TestEnv: an Env that forwards to another and answers some questions with
// values a test chose instead: environment variables, the executable's
// path, the country settings, the clock and the controlling terminal (a
// file the test can read back, or none at all). Wrap it in a FaultEnv
// (testing/fault_env.h) to make calls fail as well.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/env.h"

namespace orq::testing {

class TestEnv : public platform::EnvWrapper {
 public:
  explicit TestEnv(platform::Env& base) : EnvWrapper(base) {}

  void set_env(const std::string& name, std::optional<std::string> value);
  void set_executable_path(const std::string& path);
  void set_country(const platform::CountryInfo& info);
  void set_now(const platform::LocalTime& now);
  // open_terminal then opens (creates or truncates) this file through the
  // base instead of the controlling terminal, so that a test can read what
  // was sent to the terminal; an empty path means "no terminal" (ENXIO).
  void set_terminal_path(const std::string& path);

  std::optional<std::string> getenv(const std::string& name) override;
  std::string executable_path() override;
  platform::CountryInfo country() override;
  platform::LocalTime local_now() override;
  platform::Status open_terminal(std::unique_ptr<platform::File>* out) override;

 private:
  std::map<std::string, std::optional<std::string>> env_overrides_;
  std::optional<std::string> executable_path_;
  std::optional<platform::CountryInfo> country_;
  std::optional<platform::LocalTime> now_;
  std::optional<std::string> terminal_path_;
};

}  // namespace orq::testing
