// Seeds for the escape sequence decoder's fuzz target: the forms the
// terminal back end meets (after the ESC).
#include <string>
#include <vector>

#include "testing/fuzz_seeds.h"

std::vector<std::string> orq_fuzz_seeds() {
  return {"[27;5;91~", "[91;5u", "[1;5H", "[A", "OP", "[21~", "[3;5~", "[Z", "[[A", "[?1;2c", "[97:65;5u", "a"};
}
