// Writes a fuzz target's seed corpus into the directory named by the only
// argument, one file per seed.
#include <cstdio>
#include <fstream>
#include <string>

#include "testing/fuzz_seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int n = 0;
  for (const std::string& seed : orq_fuzz_seeds()) {
    const std::string path = dir + "/seed" + std::to_string(n++);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
