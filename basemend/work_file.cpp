// The work file: placement, locking, node encoding and node I/O through the
// page cache.
#include "basemend/work_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "basemend/names.h"
#include "formats/byte_order.h"
#include "platform/scratch_file.h"

namespace orq::basemend {

namespace {

const char* const TEXT_NO_ROOM = "No room on disk for work file ";
const char* const TEXT_CANNOT_READ = "Cannot read work file ";
const char* const TEXT_CANNOT_CREATE = "Unable to create temporary work file";

// One page's share of a byte range: which page, where in it, how many
// bytes, and how many bytes of the range came before it.
struct PagePiece {
  uint32_t index;
  uint32_t in_page;
  uint32_t length;
  size_t done;
};

// Calls `visit` for each page that the range [offset, offset + n) touches,
// in order; stops at the first error.
template <typename Visit>
MaybeError for_each_page_piece(uint32_t offset, size_t n, Visit visit) {
  const uint64_t stop = static_cast<uint64_t>(offset) + n;
  for (uint64_t at = offset; at < stop;) {
    PagePiece p;
    p.index = static_cast<uint32_t>(at / PageCache::PAGE_SIZE);
    p.in_page = static_cast<uint32_t>(at % PageCache::PAGE_SIZE);
    p.length = static_cast<uint32_t>(std::min<uint64_t>(PageCache::PAGE_SIZE - p.in_page, stop - at));
    p.done = static_cast<size_t>(at - offset);
    if (MaybeError e = visit(p)) return e;
    at += p.length;
  }
  return std::nullopt;
}

}  // namespace

std::array<uint8_t, NODE_SIZE> encode_node(const Node& node) {
  std::array<uint8_t, NODE_SIZE> bytes{};
  formats::store_u16(bytes.data() + 0, node.number);
  formats::store_u32(bytes.data() + 2, node.key.part1);
  formats::store_u32(bytes.data() + 6, node.key.part2);
  formats::store_u32(bytes.data() + 10, node.stamp);
  formats::store_u32(bytes.data() + 14, node.start);
  formats::store_u16(bytes.data() + 18, node.length);
  formats::store_u32(bytes.data() + 20, node.greater);
  formats::store_u32(bytes.data() + 24, node.less_equal);
  return bytes;
}

Node decode_node(std::span<const uint8_t, NODE_SIZE> bytes) {
  Node node;
  formats::get_u16(bytes, 0, &node.number);
  formats::get_u32(bytes, 2, &node.key.part1);
  formats::get_u32(bytes, 6, &node.key.part2);
  formats::get_u32(bytes, 10, &node.stamp);
  formats::get_u32(bytes, 14, &node.start);
  formats::get_u16(bytes, 18, &node.length);
  formats::get_u32(bytes, 20, &node.greater);
  formats::get_u32(bytes, 24, &node.less_equal);
  return node;
}

std::vector<RunName> work_file_candidates(platform::Env& env, const RunName& textbase_argument) {
  std::vector<RunName> candidates;
  if (std::optional<std::string> temp = env.getenv("TEMP")) {
    const std::string name = in_directory_of(*temp, WORK_FILE_NAME);
    candidates.push_back(RunName{name, name});
  }
  candidates.push_back(in_directory_of(textbase_argument, WORK_FILE_NAME));
  candidates.push_back(RunName{WORK_FILE_NAME, WORK_FILE_NAME});
  return candidates;
}

MaybeError WorkFile::create(platform::Env& env, const RunName& textbase_argument) {
  env_ = &env;
  cache_.clear();
  dirty_.clear();
  reserved_ = 0;
  reserve_refused_ = false;
  links_.clear();
  links_kept_ = true;
  for (const RunName& candidate : work_file_candidates(env, textbase_argument)) {
    if (!try_place(candidate.path)) {
      name_ = candidate;
      end_ = 0;
      uint32_t zero_offset = 0;
      if (MaybeError e = append(Node{}, &zero_offset)) return e;
      // Without the room the nodes are written one by one, as they come.
      reserve_more();
      return std::nullopt;
    }
  }
  return fatal_error({TEXT_CANNOT_CREATE});
}

// Takes one candidate place: the file is created when missing, never
// through a symbolic link, and locked before it is emptied through the same
// descriptor; one that another run holds locked is left alone.
MaybeError WorkFile::try_place(const std::string& name) {
  std::unique_ptr<platform::File> file;
  const platform::Status s = platform::open_scratch_file(*env_, name, &file);
  if (!s.ok()) {
    return reason_only(name, s.error == platform::ERROR_IN_USE ? platform::Status::of(EBUSY) : s);
  }
  data_ = std::move(file);
  return std::nullopt;
}

MaybeError WorkFile::write_failure(const platform::WriteResult& w) {
  if (w.short_count) return fatal_error({TEXT_NO_ROOM, name_.shown});
  return fatal_with_reason(name_.shown, w.status, {TEXT_NO_ROOM, name_.shown});
}

void WorkFile::reserve_more() {
  const uint64_t limit = static_cast<uint64_t>(cache_.capacity()) * PageCache::PAGE_SIZE;
  if (reserve_refused_ || reserved_ >= limit) return;
  const uint64_t room = std::min(limit, reserved_ == 0 ? FIRST_RESERVATION : 2 * reserved_);
  if (data_->reserve(static_cast<int64_t>(room)).ok())
    reserved_ = room;
  else
    reserve_refused_ = true;
}

bool WorkFile::can_hold(uint32_t offset, size_t n) {
  if (!in_pass_ || end_ > reserved_ || offset > end_) return false;
  // Within the reserved room every page of the file fits the cache at
  // once, so no dirty page is ever evicted; a gap behind the nodes is
  // never made.
  while (offset + n > reserved_) {
    const uint64_t before = reserved_;
    reserve_more();
    if (reserved_ == before) return false;
  }
  return true;
}

MaybeError WorkFile::hold(uint32_t offset, const uint8_t* bytes, size_t n) {
  return for_each_page_piece(offset, n, [&](const PagePiece& p) -> MaybeError {
    const uint64_t page_start = static_cast<uint64_t>(p.index) * PageCache::PAGE_SIZE;
    PageCache::Page* page = cache_.find(p.index);
    if (page == nullptr) {
      if (page_start >= end_) {
        page = &cache_.take(p.index);  // nothing of it is in the file yet
      } else if (MaybeError e = cached_page(p.index, p.in_page, &page)) {
        return e;
      }
    }
    std::memcpy(page->bytes.get() + p.in_page, bytes + p.done, p.length);
    page->filled = std::max(page->filled, p.in_page + p.length);
    if (!page->dirty) {
      page->dirty = true;
      dirty_.push_back(p.index);
    }
    return std::nullopt;
  });
}

MaybeError WorkFile::write_held_pages() {
  if (dirty_.empty()) return std::nullopt;
  std::sort(dirty_.begin(), dirty_.end());
  // Runs of neighbouring pages go out through one buffer of up to
  // WRITE_RUN_PAGES pages.
  constexpr uint32_t WRITE_RUN_PAGES = 16;
  std::vector<uint8_t> run;
  run.reserve(static_cast<size_t>(WRITE_RUN_PAGES) * PageCache::PAGE_SIZE);
  size_t k = 0;
  while (k < dirty_.size()) {
    const uint32_t first = dirty_[k];
    run.clear();
    uint32_t next = first;
    while (k < dirty_.size() && dirty_[k] == next && next - first < WRITE_RUN_PAGES) {
      PageCache::Page* page = cache_.find(next);
      run.insert(run.end(), page->bytes.get(), page->bytes.get() + page->filled);
      page->dirty = false;
      ++k;
      ++next;
      if (page->filled < PageCache::PAGE_SIZE) break;  // the last page of the file
    }
    const int64_t at = static_cast<int64_t>(first) * PageCache::PAGE_SIZE;
    const platform::WriteResult w = platform::write_exactly_at(*data_, at, run.data(), run.size());
    if (!w.ok()) {
      // What reached the file is unknown: no page may claim to know it.
      cache_.clear();
      dirty_.clear();
      drop_links();
      return write_failure(w);
    }
  }
  dirty_.clear();
  return std::nullopt;
}

void WorkFile::release_room() {
  if (reserved_ == 0 || !data_) return;
  reserved_ = 0;
  reserve_refused_ = true;
  // Truncating to the length the file has gives back the reserved blocks
  // behind it and changes no byte; a failure only keeps them reserved
  // until the file is deleted.
  (void)data_->truncate(end_);
}

void WorkFile::drop_links() {
  links_kept_ = false;
  links_.clear();
  links_.shrink_to_fit();
}

void WorkFile::keep_links(uint32_t offset, const Node& node) {
  if (!links_kept_) return;
  const size_t index = offset / NODE_SIZE;
  const uint64_t limit = static_cast<uint64_t>(cache_.capacity()) * PageCache::PAGE_SIZE;
  if (offset % NODE_SIZE != 0 || index > links_.size() || (index + 1) * NODE_SIZE > limit) {
    drop_links();
    return;
  }
  const NodeLinks links{node.key, node.greater, node.less_equal};
  if (index == links_.size())
    links_.push_back(links);
  else
    links_[index] = links;
}

MaybeError WorkFile::write_at(uint32_t offset, const Node& node) {
  const std::array<uint8_t, NODE_SIZE> bytes = encode_node(node);
  if (can_hold(offset, bytes.size())) {
    if (MaybeError e = hold(offset, bytes.data(), bytes.size())) {
      drop_links();
      return e;
    }
    keep_links(offset, node);
    return std::nullopt;
  }
  // Written at once: what is held goes first, so that no cached page is
  // newer than the file when this write fails.
  if (MaybeError e = write_held_pages()) return e;
  if (platform::Status s = data_->seek(offset); !s.ok()) {
    forget(offset, bytes.size());
    drop_links();
    return fatal_with_reason(name_.shown, s, {TEXT_NO_ROOM, name_.shown});
  }
  const platform::WriteResult w = platform::write_exactly(*data_, bytes.data(), bytes.size());
  if (!w.ok()) {
    // Part of the node may have reached the file: no cached page may
    // claim to know those bytes.
    forget(offset, bytes.size());
    drop_links();
    return write_failure(w);
  }
  note_written(offset, bytes.data(), bytes.size(), end_);
  keep_links(offset, node);
  return std::nullopt;
}

MaybeError WorkFile::append(const Node& node, uint32_t* offset) {
  if (MaybeError e = write_at(end_, node)) return e;
  *offset = end_;
  end_ += NODE_SIZE;
  return std::nullopt;
}

MaybeError WorkFile::write(uint32_t offset, const Node& node) { return write_at(offset, node); }

MaybeError WorkFile::read(uint32_t offset, Node* node) {
  // A tree walk reads node after node: one that lies whole in a cached page
  // is decoded where it lies.
  const uint32_t in_page = offset % PageCache::PAGE_SIZE;
  if (in_page + NODE_SIZE <= PageCache::PAGE_SIZE && offset + NODE_SIZE <= end_) {
    if (const PageCache::Page* page = cache_.find(offset / PageCache::PAGE_SIZE);
        page != nullptr && page->filled >= in_page + NODE_SIZE) {
      *node = decode_node(
          std::span<const uint8_t, NODE_SIZE>(page->bytes.get() + in_page, NODE_SIZE));
      return std::nullopt;
    }
  }
  std::array<uint8_t, NODE_SIZE> bytes;
  if (MaybeError e = read_bytes(offset, bytes.data(), bytes.size())) return e;
  *node = decode_node(bytes);
  return std::nullopt;
}

MaybeError WorkFile::read_links(uint32_t offset, NodeLinks* links) {
  if (links_kept_ && offset % NODE_SIZE == 0 && offset / NODE_SIZE < links_.size() &&
      offset + NODE_SIZE <= end_) {
    *links = links_[offset / NODE_SIZE];
    return std::nullopt;
  }
  Node node;
  if (MaybeError e = read(offset, &node)) return e;
  *links = NodeLinks{node.key, node.greater, node.less_equal};
  return std::nullopt;
}

MaybeError WorkFile::read_nodes(uint32_t offset, uint32_t count, std::vector<Node>* nodes) {
  nodes->clear();
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * NODE_SIZE);
  if (MaybeError e = read_bytes(offset, bytes.data(), bytes.size())) return e;
  nodes->reserve(count);
  for (uint32_t k = 0; k < count; ++k)
    nodes->push_back(
        decode_node(std::span<const uint8_t, NODE_SIZE>(bytes.data() + k * NODE_SIZE, NODE_SIZE)));
  return std::nullopt;
}


MaybeError WorkFile::read_bytes(uint32_t offset, uint8_t* out, size_t n) {
  const uint64_t stop = static_cast<uint64_t>(offset) + n;
  // Beyond the nodes written so far the file decides, as it always did.
  if (stop > end_) return read_from_file(offset, out, n);
  return for_each_page_piece(offset, n, [&](const PagePiece& p) -> MaybeError {
    PageCache::Page* page = nullptr;
    if (MaybeError e = cached_page(p.index, p.in_page + p.length, &page)) return e;
    std::memcpy(out + p.done, page->bytes.get() + p.in_page, p.length);
    return std::nullopt;
  });
}

MaybeError WorkFile::read_from_file(uint64_t offset, uint8_t* out, size_t n) {
  if (platform::Status s = data_->seek(static_cast<int64_t>(offset)); !s.ok())
    return fatal_with_reason(name_.shown, s, {TEXT_CANNOT_READ, name_.shown});
  size_t got = 0;
  if (platform::Status s = platform::read_exactly(*data_, out, n, &got); !s.ok())
    return fatal_with_reason(name_.shown, s, {TEXT_CANNOT_READ, name_.shown});
  if (got != n) return fatal_error({TEXT_CANNOT_READ, name_.shown});
  return std::nullopt;
}

MaybeError WorkFile::cached_page(uint32_t index, uint32_t needed, PageCache::Page** page) {
  if (PageCache::Page* hit = cache_.find(index); hit && hit->filled >= needed) {
    *page = hit;
    return std::nullopt;
  }
  // The page as far as the nodes written so far reach (the caller asks
  // only for bytes below end_), or as far as the file holds them when a
  // failed write of held pages left it shorter.
  const uint64_t start = static_cast<uint64_t>(index) * PageCache::PAGE_SIZE;
  const uint32_t length =
      static_cast<uint32_t>(std::min<uint64_t>(PageCache::PAGE_SIZE, end_ - start));
  PageCache::Page& fresh = cache_.take(index);
  size_t got = 0;
  const platform::Status s = platform::read_exactly_at(*data_, static_cast<int64_t>(start),
                                                       fresh.bytes.get(), length, &got);
  if (!s.ok() || got < needed) {
    cache_.drop(index);
    if (!s.ok()) return fatal_with_reason(name_.shown, s, {TEXT_CANNOT_READ, name_.shown});
    return fatal_error({TEXT_CANNOT_READ, name_.shown});
  }
  fresh.filled = static_cast<uint32_t>(got);
  *page = &fresh;
  return std::nullopt;
}

void WorkFile::note_written(uint32_t offset, const uint8_t* bytes, size_t n, uint32_t old_end) {
  for_each_page_piece(offset, n, [&](const PagePiece& p) -> MaybeError {
    const uint64_t page_start = static_cast<uint64_t>(p.index) * PageCache::PAGE_SIZE;
    PageCache::Page* page = cache_.find(p.index);
    if (!page && p.in_page == 0 && page_start >= old_end) {
      // A page that held nothing before this write: its bytes are known
      // without reading.
      page = &cache_.take(p.index);
    }
    if (!page) return std::nullopt;
    if (p.in_page <= page->filled) {
      std::memcpy(page->bytes.get() + p.in_page, bytes + p.done, p.length);
      page->filled = std::max(page->filled, p.in_page + p.length);
    } else {
      // The write leaves a gap after the known bytes.
      cache_.drop(p.index);
    }
    return std::nullopt;
  });
}

void WorkFile::forget(uint32_t offset, size_t n) {
  const uint64_t stop = static_cast<uint64_t>(offset) + n;
  for (uint64_t index = offset / PageCache::PAGE_SIZE; index * PageCache::PAGE_SIZE < stop; ++index)
    cache_.drop(static_cast<uint32_t>(index));
}

void WorkFile::remove() {
  if (!data_) return;
  // The name goes while the lock is still held, so no other run can have
  // taken the place in between; a name that no longer leads to this file
  // is another run's and stays.
  platform::remove_own_file(*env_, name_.path, *data_);
  data_->close();
  data_.reset();
  cache_.clear();
  links_.clear();
}

}  // namespace orq::basemend
