// Benchmark data generator: writes a keyword file of N keywords (default
// 30000) as <dir>/BENCH.KEY and the same words one per line as
// <dir>/words.txt, for timing the lister against a plain line sort.
//   termlist_bench_data <dir> [count]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testing/keyword_fixture.h"

namespace {

// A fixed pseudo-random sequence, so every run measures the same words.
struct Lcg {
  uint64_t state = 0x2545F4914F6CDD1DULL;
  uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
};

std::string make_word(Lcg& rng) {
  static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Keyword numbers stay below 32768, so 30000 keywords fit only when
  // nearly all take one 4-byte unit: one to three characters.
  const size_t length = 1 + (rng.next() % 8 == 0 ? rng.next() % 2 : 2);
  std::string word;
  word += LETTERS[rng.next() % 52];  // begins with a letter: always listed
  while (word.size() < length) word += LETTERS[rng.next() % 62];
  return word;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <dir> [count]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 30000;
  Lcg rng;
  orq::testing::KeywordFileBuilder builder;
  builder.name("BENCH");
  std::ofstream words(dir + "/words.txt", std::ios::binary);
  for (long i = 0; i < count; ++i) {
    const std::string word = make_word(rng);
    builder.add(word);
    words << word << '\n';
  }
  if (builder.next_number() >= 32768) {
    std::fprintf(stderr, "too many keywords for 16-bit keyword numbers\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = builder.bytes();
  std::ofstream key(dir + "/BENCH.KEY", std::ios::binary);
  key.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!key || !words) {
    std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
