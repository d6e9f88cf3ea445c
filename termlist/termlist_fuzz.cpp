// Fuzz harness: any bytes as a keyword file, through loading, collecting and
// sorting. Checks that the sorted index is a permutation of the collected
// one, in keyword order, and that the display counted every position.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "termlist/keyword_collect.h"
#include "termlist/keyword_load.h"
#include "termlist/keyword_order.h"
#include "termlist/keyword_sort.h"
#include "termlist/progress_display.h"
#include "testing/fuzz_input.h"

using orq::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orq::termlist;
  orq::testing::MemoryFile file = orq::testing::FuzzInput(data, size).file();
  KeywordBuffer buffer;
  KeywordIndex index;
  if (read_keyword_file(file, default_allocator(), &buffer, &index)) return 0;
  if (collect_keywords(buffer, &index)) return 0;

  std::vector<uint16_t> before(index.entries().begin(), index.entries().end());
  NoScreen screen;
  ProgressDisplay display(screen);
  display.start(index.count);
  sort_keywords(index.entries(), buffer.bytes.get(), 0, index.count - 1, display);
  fuzz_require(display.done() == index.count);

  const auto sorted = index.entries();
  for (size_t p = 1; p < sorted.size(); ++p) {
    fuzz_require(compare_keywords(buffer.keyword(sorted[p - 1]), buffer.keyword(sorted[p])) <= 0);
  }
  std::vector<uint16_t> after(sorted.begin(), sorted.end());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  fuzz_require(before == after);
  return 0;
}
