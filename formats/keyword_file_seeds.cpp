// Seeds for the keyword record fuzz harness, made by the keyword fixture.
#include <string>
#include <vector>

#include "testing/fuzz_seeds.h"
#include "testing/keyword_fixture.h"

using orq::testing::KeywordFileBuilder;

// Returns small keyword files, whole and cut short, as starting inputs for the fuzzer. Literals
// with zero bytes inside carry an explicit length, since without it the string would stop at the
// first zero.
std::vector<std::string> orq_fuzz_seeds() {
  return {
      KeywordFileBuilder().str(),
      KeywordFileBuilder().name("PROJECTS").add_all({"alpha", "Beta", "!skip", "ABCD", "x"}).str(),
      KeywordFileBuilder().add("AB").add_raw(std::string("\0\0\0\0CD\0\0", 8)).str(),
      KeywordFileBuilder().add_raw(std::string("AB\0CDEF\0", 8)).str(),
      KeywordFileBuilder().add("ABC").add_raw("DEFGH").str(),
      KeywordFileBuilder().add(std::string("\x01key", 4)).add(std::string(300, 'k')).str(),
  };
}
