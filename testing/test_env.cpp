// TestEnv: chosen answers in front of a base Env (see test_env.h).
#include "testing/test_env.h"

#include <cerrno>
#include <utility>

namespace orq::testing {

// Each setter fills an optional or map entry, and the matching query answers from it when present
// and otherwise asks the base. Overrides are looked up at call time, so a test may change them
// between calls.
void TestEnv::set_env(const std::string& name, std::optional<std::string> value) {
  env_overrides_[name] = std::move(value);
}
void TestEnv::set_executable_path(const std::string& path) { executable_path_ = path; }
void TestEnv::set_country(const platform::CountryInfo& info) { country_ = info; }
void TestEnv::set_now(const platform::LocalTime& now) { now_ = now; }
void TestEnv::set_terminal_path(const std::string& path) { terminal_path_ = path; }

std::optional<std::string> TestEnv::getenv(const std::string& name) {
  auto it = env_overrides_.find(name);
  // An entry holding nullopt is still a match, which lets a test hide a variable that is really
  // set.
  if (it != env_overrides_.end()) return it->second;
  return base().getenv(name);
}

std::string TestEnv::executable_path() {
  return executable_path_ ? *executable_path_ : base().executable_path();
}

platform::CountryInfo TestEnv::country() { return country_ ? *country_ : base().country(); }

platform::LocalTime TestEnv::local_now() { return now_ ? *now_ : base().local_now(); }

platform::Status TestEnv::open_terminal(std::unique_ptr<platform::File>* out) {
  // Cleared first so that the ENXIO return leaves null, not a file from an earlier call.
  out->reset();
  if (!terminal_path_) return base().open_terminal(out);
  if (terminal_path_->empty()) return platform::Status::of(ENXIO);
  return base().open(*terminal_path_, platform::OpenMode::create_truncate, out);
}

}  // namespace orq::testing
