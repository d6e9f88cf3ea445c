// The page cache on its own: the least recently used page gives up its
// slot, the number of pages held never passes the capacity, and pages keep
// their own bytes when slots are reused.
#include "basemend/page_cache.h"

#include <gtest/gtest.h>

namespace orq::basemend {
namespace {

void fill(PageCache::Page& page, uint8_t value) {
  page.bytes[0] = value;
  page.bytes[PageCache::PAGE_SIZE - 1] = value;
  page.filled = PageCache::PAGE_SIZE;
}

// The page's marker byte, or -1 when it is not cached.
int marker(PageCache& cache, uint32_t index) {
  PageCache::Page* page = cache.find(index);
  if (!page) return -1;
  EXPECT_EQ(page->index, index);
  EXPECT_EQ(page->bytes[0], page->bytes[PageCache::PAGE_SIZE - 1]);
  return page->bytes[0];
}

TEST(PageCache, TheLeastRecentlyUsedPageIsEvicted) {
  PageCache cache(3);
  for (uint32_t index : {10u, 11u, 12u}) fill(cache.take(index), static_cast<uint8_t>(index));
  // Using 10 makes 11 the least recently used.
  EXPECT_EQ(marker(cache, 10), 10);
  fill(cache.take(13), 13);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(marker(cache, 11), -1);
  // Now 12 is the oldest of 12, 13, 10 (just looked up in that order).
  EXPECT_EQ(marker(cache, 12), 12);
  EXPECT_EQ(marker(cache, 13), 13);
  EXPECT_EQ(marker(cache, 10), 10);
  fill(cache.take(14), 14);
  EXPECT_EQ(marker(cache, 12), -1);
  EXPECT_EQ(marker(cache, 13), 13);
  EXPECT_EQ(marker(cache, 10), 10);
  EXPECT_EQ(marker(cache, 14), 14);
}

TEST(PageCache, DroppedPagesFreeTheirSlotAndTakeResetsAPage) {
  PageCache cache(2);
  fill(cache.take(1), 1);
  fill(cache.take(2), 2);
  cache.drop(1);
  cache.drop(7);  // not cached: nothing happens
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(marker(cache, 1), -1);
  // The freed slot is used; 2 stays although it is the oldest.
  fill(cache.take(3), 3);
  EXPECT_EQ(marker(cache, 2), 2);
  EXPECT_EQ(marker(cache, 3), 3);
  // Taking a cached page again keeps its slot and asks for new contents.
  PageCache::Page& again = cache.take(2);
  EXPECT_EQ(again.filled, 0u);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(marker(cache, 3), 3);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(marker(cache, 3), -1);
}

TEST(PageCache, ManyPagesThroughFewSlots) {
  const uint32_t CAPACITY = 8;
  PageCache cache(CAPACITY);
  for (uint32_t index = 0; index < 1000; ++index) {
    fill(cache.take(index * 7 % 1013), static_cast<uint8_t>(index));
    ASSERT_LE(cache.size(), CAPACITY);
  }
  // The last CAPACITY pages taken are the ones held, each with its bytes.
  for (uint32_t index = 1000 - CAPACITY; index < 1000; ++index)
    EXPECT_EQ(marker(cache, index * 7 % 1013), static_cast<uint8_t>(index));
  EXPECT_EQ(cache.size(), CAPACITY);
}

}  // namespace
}  // namespace orq::basemend
