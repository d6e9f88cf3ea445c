// Test helpers for runs of the whole designer (gdn_main) on the scripted
// test screen: a scratch directory with ORQ.GDD and ORQ.GET, the run, and
// what ORQ.GET and the screen held.
#pragma once

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/gdn_main.h"
#include "platform/env.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {

struct ProgramFixture {
  ProgramFixture() : screen(backend, out) {
    // What a death test's parent can check: was the design screen drawn?
    screen.exit_handler = [this](int) {
      std::cerr << (screen.cell(1, 40).ch == 220 ? "design screen drawn" : "design screen not drawn") << "\n";
    };
  }
  testing::ScratchDir dir;
  TestBackend backend;
  std::ostringstream out;
  Screen screen;

  std::string prefix() const { return dir.path() + "/"; }
  // ORQ.GDD for template `name`, new or at `offset` of ORQ.GET.
  void settings(const std::string& name, bool is_new, uint32_t offset = 0) {
    DesignerSettings s = test_settings();
    s.new_template_flag = is_new ? 1 : 0;
    s.get_directory = prefix();
    s.template_offset = offset;
    s.name = name;
    dir.write_file("ORQ.GDD", encode_designer_settings(s));
  }
  void get(const testing::ObjectFileBuilder& b) { b.write_to(dir.file("ORQ.GET")); }
  std::vector<uint8_t> get_bytes() const { return dir.read_file("ORQ.GET").value_or(std::vector<uint8_t>{}); }
  int run(platform::Env& env = platform::default_env()) { return gdn_main(env, screen, {LAUNCH_SWITCH, prefix()}); }
  std::string frame_text(size_t frame, int row, int col, int count) const {
    return backend.frame_row(frame, row).substr(static_cast<size_t>(col), static_cast<size_t>(count));
  }
};

}  // namespace orq::gdn
