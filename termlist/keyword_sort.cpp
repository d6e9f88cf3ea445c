// Median-of-three quicksort with insertion sort for small ranges.
#include "termlist/keyword_sort.h"

#include <utility>
#include <vector>

#include "termlist/keyword_order.h"

namespace orq::termlist {

namespace {

// Ranges whose hi - lo is at most this are sorted by insertion.
constexpr int INSERTION_SPAN = 10;

struct Range {
  int lo;
  int hi;
};

class Sorter {
 public:
  Sorter(std::span<uint16_t> numbers, const uint8_t* texts) : n_(numbers), texts_(texts) {}

  const uint8_t* key(int p) const { return texts_ + 4u * n_[static_cast<size_t>(p)]; }
  bool greater(int a, int b) const { return compare_keywords(key(a), key(b)) > 0; }
  void swap(int a, int b) { std::swap(n_[static_cast<size_t>(a)], n_[static_cast<size_t>(b)]); }

  void insertion(int lo, int hi) {
    for (int i = lo + 1; i <= hi; ++i) {
      const uint16_t t = n_[static_cast<size_t>(i)];
      const uint8_t* tk = texts_ + 4u * t;
      int j = i;
      while (j > lo && compare_keywords(key(j - 1), tk) > 0) {
        n_[static_cast<size_t>(j)] = n_[static_cast<size_t>(j - 1)];
        --j;
      }
      n_[static_cast<size_t>(j)] = t;
    }
  }

  // Orders lo, mid, hi so that K(lo) <= K(hi) <= K(mid); returns the final
  // place of the pivot K(hi) after partitioning.
  int partition(int lo, int hi) {
    const int mid = (lo + hi + 1) / 2;
    if (greater(lo, mid)) swap(lo, mid);
    if (greater(lo, hi)) swap(lo, hi);
    if (greater(hi, mid)) swap(hi, mid);
    const uint8_t* pivot = key(hi);
    int i = lo - 1;
    int j = hi;
    do {
      do {
        ++i;
      } while (compare_keywords(key(i), pivot) < 0);
      do {
        --j;
      } while (compare_keywords(key(j), pivot) > 0);
      if (i < j) swap(i, j);
    } while (i < j);
    swap(i, hi);
    return i;
  }

 private:
  std::span<uint16_t> n_;
  const uint8_t* texts_;
};

}  // namespace

void sort_keywords(std::span<uint16_t> numbers, const uint8_t* texts, int lo, int hi,
                   ProgressDisplay& display) {
  Sorter sorter(numbers, texts);
  std::vector<Range> pending{{lo, hi}};
  while (!pending.empty()) {
    Range r = pending.back();
    pending.pop_back();
    for (;;) {
      if (r.hi - r.lo <= INSERTION_SPAN) {
        sorter.insertion(r.lo, r.hi);
        const int size = r.hi - r.lo + 1;
        display.advance(static_cast<uint16_t>(size > 0 ? size : 0));
        break;
      }
      const int i = sorter.partition(r.lo, r.hi);
      display.advance(1);
      // The right part waits until the left part is wholly done.
      pending.push_back({i + 1, r.hi});
      r.hi = i - 1;
    }
  }
}

}  // namespace orq::termlist
