// Benchmarks of the template file work through the real file layer: saving
// a full template (60 fields, text on every row) into ORQ.GET between 2,000
// or 20,000 other objects, and loading it back.
#include <benchmark/benchmark.h>

#include <string>

#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/template_load.h"
#include "gdn/designer/template_save.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace {

using namespace orq::gdn;

// Times save_template and load_template on a real ORQ.GET in a scratch directory. The helpers
// build one full template body, place it between two equal halves of filler objects and return its
// offset, which the settings then hand to load_template. The save benchmark loads the template
// once before timing, because save_template takes it from memory; the load benchmark reads it anew
// each round.
std::vector<uint8_t> full_body() {
  BodyBuilder b;
  b.extent(0, 1, 19, 76);
  for (int i = 0; i < 60; ++i) {
    // Three fields share a row, at left columns 30, 45 and 60, so field 59 lands on row 19, column
    // 60. The labels added below end by column 20 and stay clear of them.
    FileField f = named_field("Field" + std::to_string(i), static_cast<uint8_t>(i / 3),
                              static_cast<uint8_t>(30 + (i % 3) * 15));
    f.right = static_cast<uint8_t>(f.left + 10);
    f.valid = "A..Za..z0..9";
    b.field(f);
  }
  for (uint8_t row = 0; row < 20; ++row) b.text_line(row, 1, "Label text of row " + std::to_string(row));
  return b.end().bytes();
}

// ORQ.GET with `others` objects, the template in the middle.
uint32_t write_file(const orq::testing::ScratchDir& dir, int others) {
  orq::testing::ObjectFileBuilder b;
  for (int i = 0; i < others / 2; ++i) b.add("BEFORE" + std::to_string(i), std::string(90, 'b'));
  // Must be read before the add below, while the next offset is still the one where FULL will
  // start.
  const uint32_t offset = static_cast<uint32_t>(b.next_offset());
  b.add("FULL", full_body());
  for (int i = 0; i < others / 2; ++i) b.add("AFTER" + std::to_string(i), std::string(90, 'a'));
  b.write_to(dir.file("ORQ.GET"));
  return offset;
}

DesignerSettings settings_for(const orq::testing::ScratchDir& dir, uint32_t offset) {
  DesignerSettings s;
  s.new_template_flag = 0;
  s.get_directory = dir.path() + "/";
  s.template_offset = offset;
  return s;
}

void BM_SaveFullTemplate(benchmark::State& state) {
  orq::testing::ScratchDir dir;
  const DesignerSettings s = settings_for(dir, write_file(dir, static_cast<int>(state.range(0))));
  Template t;
  if (load_template(orq::platform::default_env(), s, &t) != 0) state.SkipWithError("load failed");
  // Each round replaces the template in its place, so ORQ.GET does not grow between rounds.
  for (auto _ : state) {
    if (save_template(orq::platform::default_env(), s.get_directory, t, false) != 0) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveFullTemplate)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadFullTemplate(benchmark::State& state) {
  orq::testing::ScratchDir dir;
  const DesignerSettings s = settings_for(dir, write_file(dir, 2000));
  for (auto _ : state) {
    // A fresh Template per round keeps earlier results out of the load; its construction is timed
    // too.
    Template t;
    if (load_template(orq::platform::default_env(), s, &t) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(t.fields.in_use);
  }
}
BENCHMARK(BM_LoadFullTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
