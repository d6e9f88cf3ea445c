// The page cache's slots, its index by page number and its recency list.
#include "basemend/page_cache.h"

namespace orq::basemend {

// Keeps up to capacity_ pages and reuses the least recently used slot when full. slot_of_ leads
// from page number to slot, the newer and older links order slots by use, and free_slots_ holds
// dropped ones. Reserving every slot here keeps page pointers from moving as slots are added; a
// capacity of 0 becomes 1 so that take has a slot to give.
PageCache::PageCache(uint32_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {
  slots_.reserve(capacity_);
}

// Changes the links only; slot_of_ and held_ are left to the caller.
void PageCache::unlink(uint32_t slot) {
  Slot& s = slots_[slot];
  if (s.newer != NONE)
    slots_[s.newer].older = s.older;
  else
    newest_ = s.older;
  if (s.older != NONE)
    slots_[s.older].newer = s.newer;
  else
    oldest_ = s.newer;
  s.newer = NONE;
  s.older = NONE;
}

void PageCache::push_newest(uint32_t slot) {
  Slot& s = slots_[slot];
  s.newer = NONE;
  s.older = newest_;
  if (newest_ != NONE) slots_[newest_].newer = slot;
  newest_ = slot;
  if (oldest_ == NONE) oldest_ = slot;
}

PageCache::Page* PageCache::find(uint32_t index) {
  // A walk through a tree reads node after node of one page: the page
  // found last is the newest already.
  if (last_found_ != nullptr && last_found_->index == index) return last_found_;
  if (index >= slot_of_.size() || slot_of_[index] == NONE) return nullptr;
  const uint32_t slot = slot_of_[index];
  if (slot != newest_) {
    unlink(slot);
    push_newest(slot);
  }
  last_found_ = &slots_[slot].page;
  return last_found_;
}

PageCache::Page& PageCache::take(uint32_t index) {
  // The shortcut in find relies on the last found page being the newest, which the page taken here
  // is about to become.
  last_found_ = nullptr;
  uint32_t slot = NONE;
  if (index >= slot_of_.size()) slot_of_.resize(static_cast<size_t>(index) + 1, NONE);
  if (slot_of_[index] != NONE) {
    slot = slot_of_[index];
    unlink(slot);
    // Balances the increment below, as a page already held is not counted twice.
    --held_;
  } else if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else if (slots_.size() < capacity_) {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    slots_[slot].page.bytes = std::make_unique<uint8_t[]>(PAGE_SIZE);
  } else {
    // With capacity 2, after take(5), take(6) and find(5), take(7) evicts page 6. Nothing is
    // written back here, even for a dirty page.
    slot = oldest_;
    unlink(slot);
    slot_of_[slots_[slot].page.index] = NONE;
    --held_;
  }
  push_newest(slot);
  slot_of_[index] = slot;
  ++held_;
  Page& page = slots_[slot].page;
  page.index = index;
  // Only the bookkeeping is reset; a reused slot still has its old bytes.
  page.filled = 0;
  page.dirty = false;
  return page;
}

void PageCache::drop(uint32_t index) {
  if (index >= slot_of_.size() || slot_of_[index] == NONE) return;
  last_found_ = nullptr;
  const uint32_t slot = slot_of_[index];
  slot_of_[index] = NONE;
  --held_;
  unlink(slot);
  slots_[slot].page.filled = 0;
  slots_[slot].page.dirty = false;
  // The slot keeps its buffer, so a later take needs no new allocation.
  free_slots_.push_back(slot);
}

void PageCache::clear() {
  last_found_ = nullptr;
  // Frees the page buffers, so pointers from find or take end here.
  slots_.clear();
  free_slots_.clear();
  slot_of_.clear();
  held_ = 0;
  newest_ = NONE;
  oldest_ = NONE;
}

}  // namespace orq::basemend
