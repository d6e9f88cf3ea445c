// Writes a sample textbase and its supplemental textbase BASEMEND.ORQ into
// a directory: basemend_sample <dir> [name] [texts] [added] [body bytes]
// [spread|chained] (the key layout, see sample_textbases.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basemend/sample/sample_textbases.h"

int main(int argc, char** argv) {
  using orq::basemend::sample::KeyLayout;
  // The default lets a missing sixth argument pass the layout check below.
  const std::string layout_name = argc > 6 ? argv[6] : "spread";
  // argc counts the program name, so 7 means all six arguments are given.
  if (argc < 2 || argc > 7 || (layout_name != "spread" && layout_name != "chained")) {
    std::fprintf(stderr, "usage: %s <dir> [name] [texts] [added] [body bytes] [spread|chained]\n",
                 argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::string name = argc > 2 ? argv[2] : "SAMPLE";
  // strtoul yields 0 for text that doesn't start with a number, so such an argument asks for no
  // texts rather than the default 24.
  const uint32_t texts = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 24;
  const uint32_t added = argc > 4 ? static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)) : 6;
  const size_t body = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 160;
  // With the defaults the target gets 24 texts and the supplemental 30: 8 updated, 16 repeated and
  // 6 new.
  const orq::basemend::sample::SamplePair pair =
      orq::basemend::sample::make_sample(name, texts, added, body,
                                         layout_name == "chained" ? KeyLayout::chained
                                                                  : KeyLayout::spread);
  pair.target.write(dir);
  pair.supplemental.write_supplemental(dir);
  return 0;
}
