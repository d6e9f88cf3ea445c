// The buffered file: held ranges, reads through them, flushing in offset
// order with small gaps filled from the file.
#include "basemend/buffered_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orq::basemend {

size_t read_block_for(int64_t length) {
  constexpr int64_t UNIT = 4096;
  const int64_t rounded = (std::max<int64_t>(length, 1) + UNIT - 1) / UNIT * UNIT;
  return static_cast<size_t>(std::min<int64_t>(rounded, static_cast<int64_t>(READ_BLOCK_SIZE)));
}

BufferedFile::BufferedFile(std::unique_ptr<platform::File> base, int64_t length,
                           size_t read_block)
    : base_(std::move(base)),
      reader_(*base_, read_block, ReadAhead::growing),
      length_(length),
      base_length_(length),
      read_gaps_(length <= SMALL_FILE),
      held_limit_(read_gaps_ ? SMALL_FILE_HELD_LIMIT : HELD_BYTES_LIMIT) {}

platform::Status BufferedFile::failure_of(const platform::WriteResult& w) {
  if (!w.status.ok()) return w.status;
  return platform::Status::of(ENOSPC);
}

std::vector<uint8_t> BufferedFile::take_spare() {
  std::vector<uint8_t> bytes = std::move(spare_);
  spare_ = {};
  bytes.clear();
  return bytes;
}

void BufferedFile::give_spare(std::vector<uint8_t> bytes) {
  if (bytes.capacity() > spare_.capacity()) spare_ = std::move(bytes);
}

void BufferedFile::hold(int64_t offset, const uint8_t* bytes, size_t n) {
  const int64_t end = offset + static_cast<int64_t>(n);
  length_ = std::max(length_, end);
  auto first = held_.upper_bound(offset);
  if (first != held_.begin()) {
    const auto before = std::prev(first);
    if (before->first + static_cast<int64_t>(before->second.size()) >= offset) first = before;
  }
  if (first != held_.end() && first->first <= offset) {
    // Within one range, or growing it at its end up to the next one: the
    // range keeps its place.
    std::vector<uint8_t>& range = first->second;
    const auto next = std::next(first);
    const int64_t range_end = first->first + static_cast<int64_t>(range.size());
    if (end <= range_end) {
      std::memcpy(range.data() + (offset - first->first), bytes, n);
      return;
    }
    if (next == held_.end() || next->first > end) {
      // The part within the range is copied over, the rest appended.
      const auto inside = static_cast<size_t>(range_end - offset);
      std::memcpy(range.data() + (offset - first->first), bytes, inside);
      range.insert(range.end(), bytes + inside, bytes + n);
      held_bytes_ += n - inside;
      return;
    }
  }
  auto last = first;
  int64_t start = offset;
  int64_t stop = end;
  size_t replaced = 0;
  for (; last != held_.end() && last->first <= end; ++last) {
    start = std::min(start, last->first);
    stop = std::max(stop, last->first + static_cast<int64_t>(last->second.size()));
    replaced += last->second.size();
  }
  if (first == last) {
    // A range behind the base file's end is where appends grow: it gets
    // the spare buffer.
    std::vector<uint8_t> range = offset >= base_length_ ? take_spare() : std::vector<uint8_t>();
    range.assign(bytes, bytes + n);
    held_.emplace(offset, std::move(range));
    held_bytes_ += n;
    return;
  }
  // The first range keeps its bytes in place when it starts the merge (an
  // append to it only grows it).
  std::vector<uint8_t> merged;
  auto rest = first;
  if (first->first == start) {
    merged = std::move(first->second);
    ++rest;
  }
  merged.resize(static_cast<size_t>(stop - start));
  for (auto it = rest; it != last; ++it) {
    std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
    give_spare(std::move(it->second));
  }
  std::memcpy(merged.data() + (offset - start), bytes, n);
  held_.erase(first, last);
  held_.emplace(start, std::move(merged));
  held_bytes_ = held_bytes_ - replaced + static_cast<size_t>(stop - start);
}

platform::Status BufferedFile::protect(int64_t offset, int64_t n) {
  if (capture_ == nullptr) return platform::Status::success();
  const UndoCapture::ReadOld read = [this](int64_t at, uint8_t* buf, size_t size, size_t* got) {
    *got = 0;
    if (at >= base_length_) return platform::Status::success();
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), base_length_ - at));
    return reader_.read(at, buf, size, got);
  };
  return capture_->protect(capture_file_, offset, n, read);
}

platform::Status BufferedFile::protect_held() {
  for (const auto& [offset, bytes] : held_) {
    if (platform::Status s = protect(offset, static_cast<int64_t>(bytes.size())); !s.ok()) return s;
  }
  return platform::Status::success();
}

void BufferedFile::discard() {
  for (auto& [offset, bytes] : held_) give_spare(std::move(bytes));
  held_.clear();
  held_bytes_ = 0;
}

platform::WriteResult BufferedFile::flush() {
  if (capture_ != nullptr && !held_.empty()) {
    // The old bytes of every range are in the journal, and it is on the
    // disk, before the first of them is overwritten. The bytes between
    // ranges that go along are written as they are and need none.
    platform::Status s = protect_held();
    if (s.ok()) s = capture_->make_durable();
    if (!s.ok()) {
      discard();
      platform::WriteResult result;
      result.status = s;
      return result;
    }
  }
  platform::WriteResult result = write_runs(held_);
  held_bytes_ = 0;
  return result;
}

platform::Status BufferedFile::flush_appends() {
  // Appends need no old bytes, but the file's length before must be on
  // the disk before the first of them (the journal's first records may
  // still be held).
  if (platform::Status s = capture_->make_files_durable(); !s.ok()) {
    discard();
    return s;
  }
  std::map<int64_t, std::vector<uint8_t>> appends;
  for (auto it = held_.lower_bound(journal_length_); it != held_.end();) {
    held_bytes_ -= it->second.size();
    appends.insert(held_.extract(it++));
  }
  const platform::WriteResult w = write_runs(appends);
  if (!w.ok()) {
    discard();
    return failure_of(w);
  }
  return platform::Status::success();
}

platform::WriteResult BufferedFile::write_runs(std::map<int64_t, std::vector<uint8_t>>& ranges) {
  platform::WriteResult result;
  std::vector<uint8_t> run;
  auto it = ranges.begin();
  while (it != ranges.end()) {
    const int64_t run_start = it->first;
    run = std::move(it->second);
    ++it;
    // Neighbours close behind go along, with the file's bytes between (a
    // gap lies below the base file's end: every byte beyond it is held).
    while (it != ranges.end() && run.size() < WRITE_RUN_LIMIT) {
      const int64_t run_end = run_start + static_cast<int64_t>(run.size());
      const auto gap = static_cast<size_t>(it->first - run_end);
      if (gap > GAP_FILL || (!read_gaps_ && !reader_.holds(run_end, gap))) break;
      const size_t before = run.size();
      run.resize(before + gap);
      size_t got = 0;
      if (gap > 0 && (!reader_.read(run_end, run.data() + before, gap, &got).ok() || got != gap)) {
        run.resize(before);
        break;
      }
      run.insert(run.end(), it->second.begin(), it->second.end());
      give_spare(std::move(it->second));
      ++it;
    }
    const platform::WriteResult w =
        platform::write_exactly_at(*base_, run_start, run.data(), run.size());
    reader_.note_written(run_start, run.data(), w.written);
    base_length_ = std::max(base_length_, run_start + static_cast<int64_t>(w.written));
    // A large write starts on its way to the disk while the update goes on,
    // so that the sync at the end has less to wait for.
    if (w.ok() && run.size() >= WRITEBACK_SIZE)
      (void)base_->start_writeback(run_start, static_cast<int64_t>(run.size()));
    give_spare(std::move(run));
    if (!w.ok()) {
      result = w;
      break;
    }
    result.written += w.written;
  }
  ranges.clear();
  return result;
}

platform::Status BufferedFile::read_at(int64_t offset, void* buf, size_t n, size_t* got) {
  *got = 0;
  if (offset < 0) return platform::Status::of(EINVAL);
  if (offset >= length_ || n == 0) return platform::Status::success();
  n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), length_ - offset));
  auto* out = static_cast<uint8_t*>(buf);
  size_t from_base = 0;
  if (offset < base_length_) {
    const size_t want =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), base_length_ - offset));
    if (platform::Status s = reader_.read(offset, out, want, &from_base); !s.ok()) return s;
  }
  std::memset(out + from_base, 0, n - from_base);
  const int64_t end = offset + static_cast<int64_t>(n);
  auto it = held_.upper_bound(offset);
  if (it != held_.begin()) --it;
  for (; it != held_.end() && it->first < end; ++it) {
    const int64_t from = std::max(offset, it->first);
    const int64_t to = std::min(end, it->first + static_cast<int64_t>(it->second.size()));
    if (from < to)
      std::memcpy(out + (from - offset), it->second.data() + (from - it->first),
                  static_cast<size_t>(to - from));
  }
  *got = n;
  return platform::Status::success();
}

void BufferedFile::note_scattered(int64_t offset, size_t n) {
  const int64_t end = offset + static_cast<int64_t>(n);
  scattered_from_ = scattered_count_ == 0 ? offset : std::min(scattered_from_, offset);
  scattered_to_ = scattered_count_ == 0 ? end : std::max(scattered_to_, end);
  if (++scattered_count_ < SCATTERED_WRITEBACK) return;
  // The pages these writes changed start on their way to the disk
  // together.
  (void)base_->start_writeback(scattered_from_, scattered_to_ - scattered_from_);
  scattered_count_ = 0;
}

bool BufferedFile::touches_held(int64_t offset, size_t n) const {
  const int64_t end = offset + static_cast<int64_t>(n);
  auto it = held_.upper_bound(end);
  if (it == held_.begin()) return false;
  --it;
  return it->first + static_cast<int64_t>(it->second.size()) >= offset;
}

platform::Status BufferedFile::write_at(int64_t offset, const void* buf, size_t n, size_t* put) {
  *put = 0;
  if (offset < 0) return platform::Status::of(EINVAL);
  if (n == 0) return platform::Status::success();
  const auto* bytes = static_cast<const uint8_t*>(buf);
  const bool behind_the_end = offset > length_;
  if (behind_the_end) {
    // What is held goes first; the bytes skipped are left to the file
    // system, whose hole reads as zeros, and are never held.
    if (const platform::WriteResult w = flush(); !w.ok()) return failure_of(w);
    if (capture_ != nullptr) {
      platform::Status s = protect(offset, static_cast<int64_t>(n));
      if (s.ok()) s = capture_->make_durable();
      if (!s.ok()) return s;
    }
  }
  if (behind_the_end || (capture_ == nullptr && !read_gaps_ &&
                         offset + static_cast<int64_t>(n) <= base_length_ && !touches_held(offset, n))) {
    // A change within a large file far from what is held (a marker, say)
    // would get no neighbour to go out with: it goes out now, unless the
    // journal is on, where it would cost a journal flush of its own.
    const platform::WriteResult w = platform::write_exactly_at(*base_, offset, bytes, n);
    reader_.note_written(offset, bytes, w.written);
    base_length_ = std::max(base_length_, offset + static_cast<int64_t>(w.written));
    length_ = std::max(length_, base_length_);
    if (!w.ok()) return failure_of(w);
    note_scattered(offset, n);
    *put = n;
    return platform::Status::success();
  }
  if (capture_ != nullptr && offset < journal_length_) {
    // The old bytes are recorded now, while the reader most likely holds
    // them (the change was read before it was made); they go to the disk
    // with the next flush.
    if (platform::Status s = protect(offset, static_cast<int64_t>(n)); !s.ok()) return s;
  }
  hold(offset, bytes, n);
  // Each range costs its bookkeeping besides its bytes.
  if (held_bytes_ + held_.size() * RANGE_COST > held_limit_) {
    // With the journal on, what lies beyond the file's length before (the
    // appends, which need no journal) goes out first, and the changes in
    // place stay held while they fit: so the journal is flushed seldom.
    if (capture_ != nullptr) {
      if (platform::Status s = flush_appends(); !s.ok()) return s;
    }
    if (held_bytes_ + held_.size() * RANGE_COST > held_limit_) {
      const platform::WriteResult w = flush();
      if (!w.ok()) return failure_of(w);
    }
  }
  *put = n;
  return platform::Status::success();
}

platform::Status BufferedFile::read(void* buf, size_t n, size_t* got) {
  const platform::Status s = read_at(position_, buf, n, got);
  position_ += static_cast<int64_t>(*got);
  return s;
}

platform::Status BufferedFile::write(const void* buf, size_t n, size_t* put) {
  const platform::Status s = write_at(position_, buf, n, put);
  position_ += static_cast<int64_t>(*put);
  return s;
}

platform::Status BufferedFile::seek(int64_t offset) {
  if (offset < 0) return platform::Status::of(EINVAL);
  position_ = offset;
  return platform::Status::success();
}

platform::Status BufferedFile::position(int64_t* offset) {
  *offset = position_;
  return platform::Status::success();
}

platform::Status BufferedFile::length(int64_t* size) {
  *size = length_;
  return platform::Status::success();
}

platform::Status BufferedFile::truncate(int64_t size) {
  if (const platform::WriteResult w = flush(); !w.ok()) return failure_of(w);
  if (capture_ != nullptr && size < base_length_) {
    platform::Status s = protect(size, base_length_ - size);
    if (s.ok()) s = capture_->make_durable();
    if (!s.ok()) return s;
  }
  if (platform::Status s = base_->truncate(size); !s.ok()) return s;
  reader_.forget();
  length_ = size;
  base_length_ = size;
  return platform::Status::success();
}

platform::Status BufferedFile::sync() {
  if (const platform::WriteResult w = flush(); !w.ok()) return failure_of(w);
  return base_->sync();
}

platform::Status BufferedFile::try_lock_exclusive(bool* in_use) {
  return base_->try_lock_exclusive(in_use);
}

platform::Status BufferedFile::status(platform::FileStatus* out) {
  if (const platform::WriteResult w = flush(); !w.ok()) return failure_of(w);
  return base_->status(out);
}

platform::Status BufferedFile::identity(platform::FileId* out) { return base_->identity(out); }

platform::Status BufferedFile::close() {
  const platform::WriteResult w = flush();
  const platform::Status closed = base_->close();
  if (!w.ok()) return failure_of(w);
  return closed;
}

}  // namespace orq::basemend
