// Benchmark (not a test): merging two template files of N objects each,
// half of the names shared (decided by -s), and listing one of them, at
// N = 2,000 and 20,000, through the real file layer in a scratch directory.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "orqblend/bench_data/bench_templates.h"
#include "orqblend/orqblend_main.h"
#include "platform/env.h"
#include "testing/scratch_dir.h"

namespace {

std::string template_file(int objects, const std::string& prefix) {
  return orq::orqblend::bench::template_file(objects, prefix).str();
}

// Runs in a fresh scratch directory made current for the benchmark's life.
struct BenchDir {
  orq::testing::ScratchDir dir;
  std::string old_cwd;
  BenchDir() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.path().c_str()) != 0) std::abort();
    old_cwd = cwd;
  }
  ~BenchDir() {
    if (chdir(old_cwd.c_str()) != 0) std::abort();
  }
};

int run(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  return orq::orqblend::orqblend_main(orq::platform::default_env(), args, out, err);
}

void BM_MergeTemplates(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchDir d;
  const std::string orq = template_file(n, "OLD");
  const std::string supplemental = template_file(n, "NEW");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(d.dir.file("ORQGET.BAK"));
    d.dir.write_file("ORQ.GET", orq);
    d.dir.write_file("NEW.GET", supplemental);
    state.ResumeTiming();
    if (run({"NEW.GET", "-s"}) != 0) state.SkipWithError("merge failed");
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}

void BM_ListTemplates(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchDir d;
  d.dir.write_file("NEW.GET", template_file(n, "NEW"));
  for (auto _ : state) {
    if (run({"NEW.GET", "-l"}) != 0) state.SkipWithError("listing failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_MergeTemplates)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTemplates)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
