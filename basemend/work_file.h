// The work file BASEMEND.$$$: 28-byte nodes of the key trees, the first of
// them all zero so that offset 0 means "no node".
//
// Node layout (little-endian):
//   0  u16  text number
//   2  u32  text key part 1
//   6  u32  text key part 2
//   10 u32  packed stamp
//   14 u32  start of the record (tempsaved nodes: the file's extension, 3
//           characters and a zero byte)
//   18 u16  record length (0 in tempsaved nodes)
//   20 u32  offset of the child with the greater key
//   24 u32  offset of the child with the less or equal key
//
// Placement: BASEMEND.$$$ in the directory of TEMP, then in the directory of
// the textbase argument, then in the current directory. A candidate is
// opened without following a symbolic link and held under an exclusive
// lock; a work file that another run holds is neither truncated nor used.
// A place that cannot be taken for any reason (held by another run, a
// symbolic link, a FIFO or other non-regular file, a name that matches
// several case variants) is passed over for the next one.
//
// Node reads go through a small page cache (WORK_CACHE_PAGES pages of 4 KiB,
// least recently used evicted), so walking a tree seldom reaches the
// system; while the file fits the cache, the keys and links of all nodes
// are kept decoded beside it for the walks.
//
// Outside a pass, writes go through to the file at once, node by node, and
// then update the cached copy. Within a pass (see pass()), nodes are
// written into the cached pages only, and the pages reach the file when
// the pass ends, also when it ends with an error, in a few large writes:
// the file's bytes where a run leaves it are those of a file written node
// by node. So that no such write can find the disk full, room is reserved
// for the nodes before they are held, without changing the file's length:
// 64 KiB when the file is created, twice as much whenever the nodes need
// more, up to the cache (1 MiB). Where it cannot be had (a file system that
// cannot reserve, a disk that is full), and beyond the cache, the nodes are
// written one by one as they come, as before. The room that the nodes did
// not take is given back before the textbase is changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "basemend/names.h"
#include "basemend/page_cache.h"
#include "basemend/run_error.h"
#include "basemend/text_record.h"
#include "platform/env.h"
#include "platform/file.h"

namespace orq::basemend {

inline constexpr uint32_t NODE_SIZE = 28;
inline constexpr const char* WORK_FILE_NAME = "BASEMEND.$$$";
// Pages of the work file held in memory: 1 MiB at most, whatever its size.
inline constexpr uint32_t WORK_CACHE_PAGES = 256;
// The room reserved when the work file is created; it doubles as the nodes
// need it, up to the cache.
inline constexpr uint64_t FIRST_RESERVATION = 64 * 1024;

struct Node {
  uint16_t number = 0;
  TextKey key;
  uint32_t stamp = 0;
  uint32_t start = 0;
  uint16_t length = 0;
  uint32_t greater = 0;
  uint32_t less_equal = 0;
};

// What a walk through a tree needs of a node.
struct NodeLinks {
  TextKey key;
  uint32_t greater = 0;
  uint32_t less_equal = 0;
};

std::array<uint8_t, NODE_SIZE> encode_node(const Node& node);
Node decode_node(std::span<const uint8_t, NODE_SIZE> bytes);

// The candidate places in their order of trial (the one beside the
// textbase shown upper-cased like the argument, the one in TEMP as set).
std::vector<RunName> work_file_candidates(platform::Env& env, const RunName& textbase_argument);

class WorkFile {
 public:
  explicit WorkFile(uint32_t cache_pages = WORK_CACHE_PAGES) : cache_(cache_pages) {}
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Finds a place, creates the file, writes the zero node and reserves the
  // room of the cache.
  MaybeError create(platform::Env& env, const RunName& textbase_argument);

  // Runs `run` (returning MaybeError) as one pass: the nodes it writes are
  // held back and written when it returns, also when memory runs out. A
  // failed write of them is the pass's error, since writing them node by
  // node would have failed first.
  template <typename Run>
  MaybeError pass(Run run) {
    in_pass_ = true;
    MaybeError error;
    try {
      error = run();
    } catch (const std::bad_alloc&) {
      error = no_memory_error();
    }
    in_pass_ = false;
    if (MaybeError written = write_held_pages()) return written;
    return error;
  }

  // Gives back the reserved room that the nodes did not take (the last
  // pass that writes nodes is over).
  void release_room();

  // Appends a node; *offset receives its work-file offset.
  MaybeError append(const Node& node, uint32_t* offset);
  MaybeError write(uint32_t offset, const Node& node);
  MaybeError read(uint32_t offset, Node* node);
  // The key and child offsets of the node at `offset`.
  MaybeError read_links(uint32_t offset, NodeLinks* links);
  // Reads `count` consecutive nodes from `offset`.
  MaybeError read_nodes(uint32_t offset, uint32_t count, std::vector<Node>* nodes);
  // The current length of the work file.
  uint32_t end() const { return end_; }
  // The path the work file was opened under.
  const std::string& name() const { return name_.path; }
  // Its name in messages.
  const std::string& shown_name() const { return name_.shown; }

  // Closes and deletes the work file.
  void remove();

 private:
  MaybeError try_place(const std::string& name);
  MaybeError write_at(uint32_t offset, const Node& node);
  // Whether a write of n bytes at offset may stay in the cached pages for
  // now: within the reserved room, which grows as needed.
  bool can_hold(uint32_t offset, size_t n);
  // Reserves twice the room (the first time FIRST_RESERVATION), up to the
  // cache; once refused, never again.
  void reserve_more();
  // Puts the bytes into the cached pages and marks them dirty.
  MaybeError hold(uint32_t offset, const uint8_t* bytes, size_t n);
  // Writes the dirty pages, runs of neighbours in one write each.
  MaybeError write_held_pages();
  MaybeError write_failure(const platform::WriteResult& w);
  // Reads n bytes at offset: through the cache when they lie within the
  // nodes written so far, straight from the file otherwise.
  MaybeError read_bytes(uint32_t offset, uint8_t* out, size_t n);
  MaybeError read_from_file(uint64_t offset, uint8_t* out, size_t n);
  // The cached page `index` holding at least `needed` bytes, read in if
  // it is not cached or holds fewer.
  MaybeError cached_page(uint32_t index, uint32_t needed, PageCache::Page** page);
  // Brings the cached copy of [offset, offset + n) up to date after a
  // write of those bytes; `old_end` is the file's node end before it.
  void note_written(uint32_t offset, const uint8_t* bytes, size_t n, uint32_t old_end);
  void forget(uint32_t offset, size_t n);
  // Keeps the links of a node just written at `offset`.
  void keep_links(uint32_t offset, const Node& node);
  void drop_links();

  platform::Env* env_ = nullptr;
  std::unique_ptr<platform::File> data_;
  RunName name_;
  uint32_t end_ = 0;
  PageCache cache_;
  bool in_pass_ = false;
  uint64_t reserved_ = 0;           // bytes from the start whose room is reserved
  bool reserve_refused_ = false;
  std::vector<uint32_t> dirty_;     // indexes of the dirty pages
  // The links of every node, by node number, while the file is no longer
  // than the cache can hold: walks read them here. Dropped for good when
  // the file grows beyond that or a write fails.
  std::vector<NodeLinks> links_;
  bool links_kept_ = true;
};

}  // namespace orq::basemend
