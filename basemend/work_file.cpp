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
  for (const RunName& candidate : work_file_candidates(env, textbase_argument)) {
    if (!try_place(candidate.path)) {
      name_ = candidate;
      end_ = 0;
      uint32_t zero_offset = 0;
      return append(Node{}, &zero_offset);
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

MaybeError WorkFile::write_at(uint32_t offset, const Node& node) {
  const std::array<uint8_t, NODE_SIZE> bytes = encode_node(node);
  if (platform::Status s = data_->seek(offset); !s.ok()) {
    forget(offset, bytes.size());
    return fatal_with_reason(name_.shown, s, {TEXT_NO_ROOM, name_.shown});
  }
  const platform::WriteResult w = platform::write_exactly(*data_, bytes.data(), bytes.size());
  if (!w.ok()) {
    // Part of the node may have reached the file: no cached page may
    // claim to know those bytes.
    forget(offset, bytes.size());
    if (w.short_count) return fatal_error({TEXT_NO_ROOM, name_.shown});
    return fatal_with_reason(name_.shown, w.status, {TEXT_NO_ROOM, name_.shown});
  }
  note_written(offset, bytes.data(), bytes.size(), end_);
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
  std::array<uint8_t, NODE_SIZE> bytes;
  if (MaybeError e = read_bytes(offset, bytes.data(), bytes.size())) return e;
  *node = decode_node(bytes);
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

namespace {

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
  // only for bytes below end_, so this covers `needed`).
  const uint64_t start = static_cast<uint64_t>(index) * PageCache::PAGE_SIZE;
  const uint32_t length =
      static_cast<uint32_t>(std::min<uint64_t>(PageCache::PAGE_SIZE, end_ - start));
  PageCache::Page& fresh = cache_.take(index);
  if (MaybeError e = read_from_file(start, fresh.bytes.get(), length)) {
    cache_.drop(index);
    return e;
  }
  fresh.filled = length;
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
}

}  // namespace orq::basemend
