// The merge passes: every base object in base order at its own place, then
// the source objects that the base does not hold, in source order. Names
// are matched through a case-folded index of the source directory (the
// base directory is indexed only when a starred name must be looked up).
// Both files are read through blocks and the merged file written in blocks.
#include "orqblend/merge.h"

#include <array>
#include <new>
#include <optional>
#include <vector>

#include "formats/byte_order.h"
#include "formats/object_file.h"
#include "orqblend/key_names.h"
#include "orqblend/set_reader.h"
#include "orqblend/verdict.h"

namespace orq::orqblend {

using formats::ObjectEntry;
using formats::ObjectIoResult;

namespace {

// N, the length of the object's name field.
ObjectIoResult read_name_field_length(const ObjectEntry& entry, formats::BlockReader& in,
                                      uint16_t* out) {
  ObjectIoResult r;
  uint8_t word[2] = {0, 0};
  size_t got = 0;
  const platform::Status st = in.read_at(entry.offset, word, sizeof word, &got);
  if (!st.ok()) {
    r.error = formats::ObjectIoError::read_failed;
    r.status = st;
    return r;
  }
  if (got < sizeof word) {
    r.error = formats::ObjectIoError::unexpected_eof;
    return r;
  }
  formats::get_u16(word, 0, out);
  return r;
}

// How many base objects ahead the base pass fetches index places.
constexpr size_t LOOK_AHEAD = 8;

class Merger {
 public:
  Merger(const MergeJob& job, formats::BlockReader& source, formats::BlockReader* base,
         formats::BlockWriter& output, MergeOutcome& outcome)
      : job_(job), source_(source), base_(base), output_(output), outcome_(outcome) {}

  void run() {
    if (!check(formats::write_object_header(output_), "")) return;
    if (!check(formats::read_object_directory(source_, &source_dir_), job_.source_name)) return;
    if (base_ && !check(formats::read_object_directory(*base_, &base_dir_), job_.base_name)) return;
    source_index_ = NameIndex::of_directory(source_dir_);
    held_by_base_.assign(source_dir_.size(), false);
    // The base names' places in the source index are fetched a few objects
    // ahead, so that the pass seldom waits for memory.
    std::vector<uint32_t> hashes(base_dir_.size());
    for (size_t i = 0; i < base_dir_.size(); ++i) hashes[i] = NameIndex::hash_of(base_dir_[i].name);
    for (size_t i = 0; i < base_dir_.size(); ++i) {
      if (i + LOOK_AHEAD < hashes.size()) source_index_.prefetch(hashes[i + LOOK_AHEAD]);
      if (!merge_base_object(base_dir_[i], hashes[i])) return;
    }
    for (size_t i = 0; i < source_dir_.size(); ++i) {
      if (!add_source_object(i)) return;
    }
  }

 private:
  // Records a failure; false when the merge must stop.
  bool check(const ObjectIoResult& r, const std::string& input) {
    if (r.ok()) return true;
    outcome_.failure = r;
    outcome_.failed_input = input;
    return false;
  }

  bool copy_source(const ObjectEntry& s) { return copy_unchanged(s, source_, job_.source_name); }

  bool copy_base(const ObjectEntry& b) { return copy_unchanged(b, *base_, job_.base_name); }

  // Copies one object as it stands. A set is read whole and checked first,
  // so that a malformed set never reaches the merged file whether it is
  // copied or merged; other objects are copied in chunks.
  bool copy_unchanged(const ObjectEntry& e, formats::BlockReader& in, const std::string& in_name) {
    if (job_.kind != Kind::keystroke_macros)
      return check(formats::copy_object(e, in, output_), in_name);
    if (!check(read_set(e, in, &copied_set_), in_name)) return false;
    return check(formats::write_all(output_, copied_set_.buffer), "");
  }

  bool merge_base_object(const ObjectEntry& b, uint32_t hash) {
    const std::optional<size_t> match = source_index_.find_first(b.name, hash);
    if (!match) return copy_base(b);
    held_by_base_[*match] = true;
    const ObjectEntry& s = source_dir_[*match];
    const Decision d =
        decide_verdict(job_.operation, job_.precedence, job_.object_list->contains(b.name));
    if (d.reported_as == ReportedAs::replaced) outcome_.lists.replaced.append(b.name);
    if (d.reported_as == ReportedAs::not_merged) outcome_.lists.not_merged.append(b.name);
    if (d.verdict != Verdict::clash)
      return verdict_takes_source(d.verdict, job_.operation) ? copy_source(s) : copy_base(b);
    return job_.kind == Kind::keystroke_macros ? merge_sets(s, b) : starred_copy(s, b);
  }

  // The source object at `position`, unless a base object has its name: the
  // base pass marked the first source object of each name it met.
  bool add_source_object(size_t position) {
    if (held_by_base_[source_index_.first_of(position)]) return true;
    const ObjectEntry& s = source_dir_[position];
    const bool named = job_.object_list->contains(s.name);
    const Operation op = job_.operation;
    const bool wanted = named ? op != Operation::except
                              : (op == Operation::none || op == Operation::except);
    return wanted ? copy_source(s) : true;
  }

  void clash_failed(const std::string& entry) {
    outcome_.lists.same_name.append(entry);
    outcome_.succeeded = false;
  }

  // One set under the source set's name: the source's definitions, then the
  // base's. Refused when the two sets bind a common key, or when the joined
  // set would exceed the largest object a file may hold.
  bool merge_sets(const ObjectEntry& s, const ObjectEntry& b) {
    KeySet source_set;
    KeySet base_set;
    if (!check(read_set(s, source_, &source_set), job_.source_name)) return false;
    if (!check(read_set(b, *base_, &base_set), job_.base_name)) return false;

    // Every pairing of a source definition with a base definition of the
    // same key gives one label, in source order.
    std::array<uint32_t, 0x300> base_keys{};
    for (const formats::KeyDefinition& d : base_set.definitions) ++base_keys[d.key % 0x300];
    bool clashed = false;
    for (const formats::KeyDefinition& d : source_set.definitions) {
      for (uint32_t n = base_keys[d.key % 0x300]; n > 0; --n) {
        clash_failed("Set: " + s.name + " \tKey: " + key_name(d.key));
        clashed = true;
      }
    }
    if (clashed) return true;

    std::vector<uint8_t> body(source_set.body().begin(), source_set.body().end());
    body.insert(body.end(), base_set.body().begin(), base_set.body().end());
    if (s.name.size() + 1 + body.size() + 4 > formats::MAX_OBJECT_LENGTH) {
      clash_failed(s.name);
      return true;
    }
    return check(formats::write_object(output_, s.name, body), "");
  }

  // The base object, then the source object under its name followed by "*".
  // Refused when either file holds an object of exactly the starred name,
  // or when the starred name would not fit a name field.
  bool starred_copy(const ObjectEntry& s, const ObjectEntry& b) {
    const std::string starred = s.name + "*";
    uint16_t name_field = 0;
    if (!check(read_name_field_length(s, source_, &name_field), job_.source_name)) return false;
    const size_t renamed_total = size_t{s.total_length} - name_field + starred.size() + 1;
    const bool too_long = starred.size() + 1 > formats::MAX_NAME_FIELD ||
                          renamed_total > formats::MAX_OBJECT_LENGTH;
    if (too_long || source_index_.contains_exact(starred) || base_index().contains_exact(starred)) {
      clash_failed(s.name);
      return true;
    }
    if (!copy_base(b)) return false;
    if (!check(formats::copy_object_renamed(s, source_, output_, starred), job_.source_name))
      return false;
    outcome_.lists.starred.append(s.name);
    return true;
  }

  // The base directory's names, indexed the first time a starred name is
  // looked up.
  const NameIndex& base_index() {
    if (!base_index_) base_index_ = NameIndex::of_directory(base_dir_);
    return *base_index_;
  }

  const MergeJob& job_;
  formats::BlockReader& source_;
  formats::BlockReader* base_;  // nullptr: the base file does not exist
  formats::BlockWriter& output_;
  MergeOutcome& outcome_;
  std::vector<ObjectEntry> source_dir_;
  std::vector<ObjectEntry> base_dir_;
  NameIndex source_index_;
  std::vector<bool> held_by_base_;  // by source position: a base object has its name
  std::optional<NameIndex> base_index_;
  KeySet copied_set_;  // reused for every set copied unchanged
};

}  // namespace

MergeOutcome merge(const MergeJob& job) {
  MergeOutcome outcome;
  formats::BlockReader source(*job.source);
  std::optional<formats::BlockReader> base;
  if (job.base) base.emplace(*job.base);
  formats::BlockWriter output(*job.output);
  // Whatever ends the merge, what it wrote reaches the file first: a failed
  // read then leaves the intermediate file as far as it was written, and a
  // failed write, which came before everything after it, is what is told.
  const auto write_out = [&] {
    const ObjectIoResult flushed = formats::flush_output(output);
    if (flushed.ok()) return;
    outcome.failure = flushed;
    outcome.failed_input.clear();
  };
  try {
    Merger(job, source, base ? &*base : nullptr, output, outcome).run();
  } catch (const std::bad_alloc&) {
    write_out();
    if (!outcome.failure.ok()) return outcome;
    throw;
  }
  write_out();
  return outcome;
}

}  // namespace orq::orqblend
