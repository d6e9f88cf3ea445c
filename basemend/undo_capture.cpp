// The interval sets of the journaled ranges, and the recording of old
// bytes for the parts not journaled yet.
#include "basemend/undo_capture.h"

#include <algorithm>
#include <cerrno>

namespace orq::basemend {

uint8_t UndoCapture::add_file(const std::string& name_on_disk, int64_t length_before) {
  files_durable_ = false;
  const uint8_t number = sink_.add_file(name_on_disk, static_cast<uint64_t>(length_before));
  files_[number].length_before = length_before;
  return number;
}

void UndoCapture::record(uint8_t file, int64_t offset, const uint8_t* bytes, size_t n) {
  if (!run_.empty() &&
      (file != run_file_ || offset != run_offset_ + static_cast<int64_t>(run_.size()) ||
       run_.size() + n > READ_PIECE))
    emit_run();
  if (run_.empty()) {
    run_file_ = file;
    run_offset_ = offset;
  }
  run_.insert(run_.end(), bytes, bytes + n);
}

void UndoCapture::emit_run() {
  if (run_.empty()) return;
  sink_.add_range(run_file_, static_cast<uint64_t>(run_offset_), run_.data(), run_.size());
  run_.clear();
}

void UndoCapture::mark(FileState& state, int64_t from, int64_t to) {
  auto it = state.recorded.upper_bound(from);
  if (it != state.recorded.begin()) {
    const auto before = std::prev(it);
    if (before->second >= from) {
      // Growing an interval at its end, short of the next: in place.
      if (it == state.recorded.end() || it->first > to) {
        before->second = std::max(before->second, to);
        return;
      }
      it = before;
    }
  }
  while (it != state.recorded.end() && it->first <= to) {
    from = std::min(from, it->first);
    to = std::max(to, it->second);
    it = state.recorded.erase(it);
  }
  state.recorded.emplace(from, to);
}

platform::Status UndoCapture::protect(uint8_t file, int64_t offset, int64_t n, const ReadOld& read) {
  const auto found = files_.find(file);
  if (found == files_.end() || offset < 0 || n < 0) return platform::Status::of(EINVAL);
  FileState& state = found->second;
  const int64_t end = std::min(offset + n, state.length_before);
  int64_t at = offset;
  while (at < end) {
    // The next recorded interval at or after `at`: the gap before it is
    // what needs recording.
    auto next = state.recorded.upper_bound(at);
    if (next != state.recorded.begin()) {
      const auto before = std::prev(next);
      if (before->second > at) {
        at = before->second;
        continue;
      }
    }
    const int64_t gap_end = next == state.recorded.end() ? end : std::min(end, next->first);
    int64_t from = at;
    while (from < gap_end) {
      const auto size = static_cast<size_t>(std::min<int64_t>(gap_end - from, READ_PIECE));
      piece_.resize(size);
      size_t got = 0;
      if (platform::Status s = read(from, piece_.data(), size, &got); !s.ok()) return s;
      if (got > 0) record(file, from, piece_.data(), got);
      if (got < size) {
        // The file ends here now: what lies beyond was cut, and recorded by
        // the cut.
        from = gap_end;
        break;
      }
      from += static_cast<int64_t>(got);
      if (sink_.pending_bytes() + run_.size() > PENDING_LIMIT) {
        if (platform::Status s = make_durable(); !s.ok()) return s;
      }
    }
    mark(state, at, gap_end);
    at = gap_end;
  }
  return platform::Status::success();
}

platform::Status UndoCapture::make_durable() {
  emit_run();
  if (sink_.pending_bytes() != 0) {
    if (platform::Status s = sink_.make_durable(); !s.ok()) return s;
  }
  files_durable_ = true;
  return platform::Status::success();
}

}  // namespace orq::basemend
