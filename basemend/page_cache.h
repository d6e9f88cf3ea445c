// PageCache: a bounded set of fixed-size pages of one file, held in memory
// so that small reads need not go to the system. It only keeps bytes; the
// owner reads pages in, keeps them equal to the file or marks them dirty
// (bytes the file has yet to get), and decides what to do on errors. When
// all slots are taken, the least recently used page gives up its slot: the
// owner writes dirty pages before that can happen. Memory is at most
// capacity * PAGE_SIZE bytes, however large the file grows; slots are
// allocated as they are first needed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orq::basemend {

class PageCache {
 public:
  static constexpr uint32_t PAGE_SIZE = 4096;

  struct Page {
    uint32_t index = 0;   // page number: its bytes start at index * PAGE_SIZE
    uint32_t filled = 0;  // how many bytes from the page's start are valid
    bool dirty = false;   // holds bytes that the file does not have yet
    std::unique_ptr<uint8_t[]> bytes;
  };

  explicit PageCache(uint32_t capacity);
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  // The cached page, made the most recently used; nullptr if not cached.
  Page* find(uint32_t index);
  // A slot for page `index`, most recently used, with filled = 0 and not
  // dirty (the caller fills it). A page already cached is reused; otherwise a free
  // slot, or the least recently used page's slot.
  Page& take(uint32_t index);
  // Forgets the page if it is cached.
  void drop(uint32_t index);
  // Forgets every page.
  void clear();

  uint32_t capacity() const { return capacity_; }
  bool full() const { return size() >= capacity_; }
  // Pages currently held.
  uint32_t size() const { return held_; }

 private:
  static constexpr uint32_t NONE = UINT32_MAX;

  struct Slot {
    Page page;
    uint32_t newer = NONE;  // towards the most recently used
    uint32_t older = NONE;  // towards the least recently used
  };

  void unlink(uint32_t slot);
  void push_newest(uint32_t slot);

  uint32_t capacity_;
  std::vector<Slot> slots_;             // grows up to capacity_
  std::vector<uint32_t> free_slots_;    // slots of dropped pages
  // Page index -> slot (NONE: not cached), as far as the pages seen reach:
  // four bytes per page of the file.
  std::vector<uint32_t> slot_of_;
  uint32_t held_ = 0;  // pages cached
  uint32_t newest_ = NONE;
  uint32_t oldest_ = NONE;
  Page* last_found_ = nullptr;  // the page find returned last, while it stays cached
};

}  // namespace orq::basemend
