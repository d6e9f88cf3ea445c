// The template files that the object merger's benchmarks work on, the same
// for the in-process benchmark and for the benchmark script's generator: N
// objects with 120-byte bodies, the first half under names of their own
// (prefix + number), the second half under the names FORM<number>, which a
// second file of the same N shares; merged with -s, those replace.
#pragma once

#include <string>

#include "testing/object_fixture.h"

namespace orq::orqblend::bench {

inline constexpr int BENCH_BODY_BYTES = 120;

inline orq::testing::ObjectFileBuilder template_file(int objects, const std::string& prefix) {
  orq::testing::ObjectFileBuilder b;
  const std::string body(BENCH_BODY_BYTES, 't');
  const int shared_from = objects / 2;
  for (int i = 0; i < objects; ++i) {
    const bool shared = i >= shared_from;
    b.add((shared ? std::string("FORM") : prefix) + std::to_string(i), body);
  }
  return b;
}

}  // namespace orq::orqblend::bench
