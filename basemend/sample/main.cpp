// Writes a sample textbase and its supplemental textbase BASEMEND.ORQ into
// a directory: basemend_sample <dir> [name] [texts] [added] [body bytes].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basemend/sample/sample_textbases.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 6) {
    std::fprintf(stderr, "usage: %s <dir> [name] [texts] [added] [body bytes]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::string name = argc > 2 ? argv[2] : "SAMPLE";
  const uint32_t texts = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 24;
  const uint32_t added = argc > 4 ? static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)) : 6;
  const size_t body = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 160;
  const orq::basemend::sample::SamplePair pair =
      orq::basemend::sample::make_sample(name, texts, added, body);
  pair.target.write(dir);
  pair.supplemental.write_supplemental(dir);
  return 0;
}
