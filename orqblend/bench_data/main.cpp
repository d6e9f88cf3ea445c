// Benchmark data generator: writes the two template files that
// bench/all.sh merges and lists, <dir>/ORQ.GET and <dir>/NEW.GET, N objects
// each (default 20000), half of the names shared.
//   orqblend_bench_data <dir> [objects]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orqblend/bench_data/bench_templates.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <dir> [objects]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long objects = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
  if (objects < 0 || objects > 1000000) {
    std::fprintf(stderr, "objects: 0 to 1000000\n");
    return 2;
  }
  const int n = static_cast<int>(objects);
  orq::orqblend::bench::template_file(n, "OLD").write_to(dir + "/ORQ.GET");
  orq::orqblend::bench::template_file(n, "NEW").write_to(dir + "/NEW.GET");
  return 0;
}
