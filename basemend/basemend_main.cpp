// The update run, step by step: command line, opening of the target and
// supplemental textbases, work file, scans, tempsaved texts, the
// in-progress marker, numbering, reconciliation, closing, the update log
// and the final message. Every failure comes back as a RunError and is
// printed in one place.
#include "basemend/basemend_main.h"

#include <new>

#include "basemend/block_reader.h"
#include "basemend/header_check.h"
#include "basemend/in_progress.h"
#include "basemend/key_tree.h"
#include "basemend/keyword_list.h"
#include "basemend/names.h"
#include "basemend/number_map.h"
#include "basemend/passes.h"
#include "basemend/run_error.h"
#include "basemend/tempsaved.h"
#include "basemend/text_store.h"
#include "basemend/textbase_files.h"
#include "basemend/update_journal.h"
#include "basemend/update_log.h"
#include "basemend/usage.h"
#include "basemend/work_file.h"
#include "platform/dos_names.h"
#include "platform/held_signals.h"

namespace orq::basemend {

namespace {

struct Run {
  Run(platform::Env& e, std::ostream& o, std::ostream& r, TextBufferAllocator& b)
      : env(e), out(o), err(r), buffers(b) {}

  platform::Env& env;
  std::ostream& out;
  std::ostream& err;
  TextBufferAllocator& buffers;

  // As typed (opened) and upper-cased (shown).
  RunName argument;
  // As the system gives it: the real path of the program, opened as it is.
  std::string program_path;
  TargetTextbase target;
  std::unique_ptr<platform::File> supplemental;
  WorkFile work;
  std::vector<uint8_t> buffer_a;
  std::vector<uint8_t> buffer_b;
  NumberMap map;
  RootTable supplemental_tree{};
  RootTable target_tree{};
  std::optional<RootTable> tempsaved_tree;
  // One past the highest number that a tempsaved text keeps (0: none).
  uint32_t tempsaved_numbers_end = 0;
  uint32_t supplemental_end = 0;
  // Size and time of the text file before and after, and of the
  // supplemental textbase, for the update log.
  platform::FileStatus text_before;
  platform::FileStatus supplemental_status;
  platform::FileStatus text_after;
  bool changed = false;

  // The undo journal of the update, and the termination signals held
  // while the files are being changed.
  UpdateJournal journal;
  platform::HeldSignals signals;

  MaybeError execute(const std::string& raw_argument);
  MaybeError check_before_changing(TextStore& store, KeywordIndex& keywords,
                                   uint32_t* first_free);
  MaybeError begin_journaled_update(const std::vector<RewrittenTempsaved>& rewritten,
                                    TempsavedPlace& tempsaved, RunName* marker_name,
                                    bool* marker_made);
  // Undoes the update after `failure`; nothing when the update turns out
  // complete (its journal committed).
  MaybeError undo(RunError failure);
  MaybeError change_textbase(ReconcileContext& context, const RunName& marker_name,
                             uint32_t first_free);
};

// The journal is created, every file the update may change is entered in
// it, and it is made durable under its name before the marker; a failure before the marker exists
// removes the journal again (nothing has been changed) and is reported as
// ever. *marker_made tells whether the marker exists (one that could not
// be written completely is undone with the update).
MaybeError Run::begin_journaled_update(const std::vector<RewrittenTempsaved>& rewritten,
                                       TempsavedPlace& tempsaved, RunName* marker_name,
                                       bool* marker_made) {
  *marker_made = false;
  if (MaybeError e = refuse_leftover_work(env, target.base, work.name())) return e;
  if (MaybeError e = journal.create(env, target.base)) return e;
  MaybeError e = journal_target_files(env, target, journal.capture());
  for (const RewrittenTempsaved& file : rewritten) {
    if (e) break;
    platform::FileStatus status;
    if (!env.stat(file.name.path, &status).ok()) {
      e = textbase_error();
      break;
    }
    tempsaved.journal_files[file.name.path] = journal.capture().add_file(
        name_on_disk(env, file.name.path), static_cast<int64_t>(status.size));
  }
  // The journal can name no more files than its numbers. Its file records
  // reach the disk with its header, before the marker exists: appends need
  // nothing more, and the first overwrite of old bytes the first batch of
  // them.
  if (!e && !journal.all_files_added()) e = textbase_error();
  if (!e) e = journal.publish(env);
  if (!e) {
    e = begin_update(env, target.base, work.name(), journal.name().path, target.reference,
                     marker_name, marker_made);
  }
  if (e && !*marker_made) {
    journal.remove_unused(env);
    return e;
  }
  if (e) return e;
  tempsaved.capture = &journal.capture();
  return std::nullopt;
}

// What the files hold back is not written: every change is undone from the
// journal, and the report says so.
MaybeError Run::undo(RunError failure) {
  discard_target_files(target);
  close_target_textbase(target);
  journal.close();
  std::string line;
  if (undo_update(env, target.base, &line)) return std::nullopt;
  failure.after_text += line;
  signals.release();
  return failure;
}

// The update itself, from the marker to the committed journal (the files
// synced; the marker's removal then completes the update). Any failure
// here is undone by the caller.
MaybeError Run::change_textbase(ReconcileContext& context, const RunName& marker_name,
                                uint32_t first_free) {
  // The journal's and the marker's names are on the disk before the first
  // change.
  if (platform::Status s = env.sync_directory(marker_name.path); !s.ok())
    return fatal_with_reason(marker_name.shown, s, {TEXT_DISK_FULL});
  number_new_texts(map, first_free);
  out << "\n";
  ReconcileCounts counts;
  if (MaybeError e = reconcile(context, out, &counts, &changed)) return e;
  if (MaybeError e = sync_target_textbase(target)) return e;
  close_target_textbase(target);
  return journal.commit();
}

// Everything that can be known to make the update impossible is found out
// here, before the first byte of the textbase is written: a damaged keyword
// file or free-space file, a tempsaved text's number that no record header
// may hold, and new texts that the text index cannot number.
MaybeError Run::check_before_changing(TextStore& store, KeywordIndex& keywords,
                                      uint32_t* first_free) {
  if (MaybeError e = load_keyword_table(keywords.table)) return e;
  // The lists themselves are loaded on first use; these trial loads only
  // read, so a file that cannot be loaded stops the run before any change.
  FreeList text_probe = store.free_space;
  if (MaybeError e = load_free_list(text_probe)) return e;
  FreeList keyword_probe = keywords.free_space;
  if (MaybeError e = load_free_list(keyword_probe)) return e;
  if (MaybeError e = entry_count(store.index, first_free)) return e;
  // A tempsaved text may keep a number beyond the index's end; new texts
  // are numbered above it, never onto it.
  if (tempsaved_numbers_end > *first_free) *first_free = tempsaved_numbers_end;
  // A text is written under the number of its tempsaved text; one holding
  // 0xFE or 0xFF would make a record header that no run could read again.
  if (!map.gives_only_usable_numbers()) return textbase_error();
  return check_new_numbers(map, *first_free, MAX_TEXT_NUMBER);
}

MaybeError Run::execute(const std::string& raw_argument) {
  // Names are opened as typed, so an exact match wins over a case variant
  // and a case variant that is not the only one is refused; the messages
  // show them upper-cased.
  argument = typed_name(raw_argument);
  program_path = env.executable_path();

  if (MaybeError e = open_textbase_files(env, argument, target)) return e;
  target.file(TEXT_FILE).status(&text_before);

  if (MaybeError e = open_supplemental(env, program_path, target.reference, &supplemental))
    return e;
  supplemental->status(&supplemental_status);

  if (MaybeError e = work.create(env, argument)) return e;

  // A failed allocation throws std::bad_alloc, which basemend_main
  // reports as exhausted memory.
  buffers.reserve(buffer_a, TEXT_BUFFER_SIZE);
  buffers.reserve(buffer_b, TEXT_BUFFER_SIZE);
  buffer_a.assign(TEXT_BUFFER_SIZE, 0);

  // Each pass that builds a key tree writes its nodes into the work file
  // when it ends.
  if (MaybeError e = work.pass(
          [&] { return scan_supplemental(*supplemental, work, map, &supplemental_tree, out); }))
    return e;
  supplemental_end = work.end();

  // The header check left the text file positioned behind its header.
  platform::File& text_file = target.file(TEXT_FILE);
  if (MaybeError e = work.pass([&] {
        return scan_target(text_file, target.names[TEXT_FILE].shown, work, supplemental_tree, map,
                           &target_tree, out);
      }))
    return e;

  // An update that did not finish may have left tempsaved files half
  // rewritten; its marker, not their state, is what the user must hear of.
  if (MaybeError e = refuse_leftover_work(env, target.base, work.name())) return e;
  TempsavedPlace tempsaved;
  tempsaved.env = &env;
  tempsaved.base = target.base;
  tempsaved.reference = target.reference;
  std::vector<RewrittenTempsaved> rewritten_tempsaved;
  if (MaybeError e = work.pass([&] {
        return read_tempsaved_texts(tempsaved, work, supplemental_tree, map, &tempsaved_tree,
                                    &tempsaved_numbers_end, &rewritten_tempsaved);
      }))
    return e;
  // No node is written from here on.
  work.release_room();

  // The seven files hold their writes back and write them in a few large
  // writes, unless two of the files the update reads or writes are one
  // file under two names, which must see each other's writes at once.
  std::vector<platform::FileId> rewritten_ids;
  for (const RewrittenTempsaved& file : rewritten_tempsaved) {
    if (file.id) rewritten_ids.push_back(*file.id);
  }
  const bool hold_writes = all_different_files(target, *supplemental, rewritten_ids);
  std::optional<BlockReader> supplemental_reader;
  if (hold_writes) {
    if (MaybeError e = buffer_target_files(target)) return e;
    supplemental_reader.emplace(*supplemental, READ_BLOCK_SIZE, ReadAhead::growing);
  }
  // Every change of the seven files passes the journal.
  prepare_target_files_for_journal(target);

  TextStore store = make_text_store(target.file(TEXT_FILE), target.file(TEXT_INDEX_FILE),
                                    target.file(TEXT_FREE_FILE));
  KeywordIndex keywords = make_keyword_index(
      target.file(KEYWORD_FILE), target.file(KEYWORD_LIST_FILE),
      target.file(KEYWORD_LIST_INDEX_FILE), target.file(KEYWORD_LIST_FREE_FILE));
  uint32_t first_free = 0;
  if (MaybeError e = check_before_changing(store, keywords, &first_free)) return e;

  // From here on the target textbase is being changed: the journal holds
  // the old bytes of every change before it is made, and the marker tells
  // every later run if this one does not finish. A termination signal
  // waits until the update is complete or undone.
  signals.hold();
  RunName marker_name;
  bool marker_made = false;
  MaybeError begun;
  try {
    begun = begin_journaled_update(rewritten_tempsaved, tempsaved, &marker_name, &marker_made);
  } catch (const std::bad_alloc&) {
    // Memory ran out while the journal was being made: nothing has been
    // changed, and no marker made.
    begun = no_memory_error();
    journal.remove_unused(env);
  }
  if (MaybeError e = begun) {
    MaybeError undone = marker_made ? undo(*e) : e;
    signals.release();
    // Nothing was committed, so the undoing cannot find the update complete.
    return undone ? undone : e;
  }

  ReconcileContext context;
  context.supplemental = supplemental.get();
  context.supplemental_reader = supplemental_reader ? &*supplemental_reader : nullptr;
  context.text_file = &target.file(TEXT_FILE);
  context.text_file_name = target.names[TEXT_FILE].shown;
  context.work = &work;
  context.supplemental_end = supplemental_end;
  context.target_tree = &target_tree;
  context.tempsaved_tree = tempsaved_tree ? &*tempsaved_tree : nullptr;
  context.tempsaved = &tempsaved;
  context.map = &map;
  context.store = &store;
  context.keywords = &keywords;
  context.buffer_a = &buffer_a;
  context.buffer_b = &buffer_b;
  if (hold_writes)
    context.write_held = [this] { return flush_target_files(target, &journal.capture()); };
  MaybeError failed;
  try {
    failed = change_textbase(context, marker_name, first_free);
  } catch (const std::bad_alloc&) {
    failed = no_memory_error();
  }
  if (failed) {
    if (MaybeError e = undo(*failed)) return e;
  }

  const std::string text_file_path = target.names[TEXT_FILE].path;
  work.remove();
  // The update is complete; a marker or journal that cannot be deleted is
  // shown with its reason and the command that clears it, and later runs
  // will refuse the textbase. The textbase stays locked until both are
  // gone.
  if (std::optional<std::string> reason = journal.end(env, target.base)) err << *reason;
  signals.release();
  unlock_textbase(target);
  env.stat(text_file_path, &text_after);
  if (changed) {
    const LogEntry entry{formats::textbase_name_text(target.reference.name()),
                         text_file_name_for(argument.shown), describe(text_before),
                         describe(supplemental_status), describe(text_after)};
    append_log_entry(env, log_path_for(argument.path), entry, out);
  }

  out << "\nTextbase " << argument.shown << " has " << (changed ? "" : "not ") << "been updated.\n";
  return std::nullopt;
}

}  // namespace

int basemend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  return basemend_main(env, args, out, err, default_text_buffer_allocator());
}

int basemend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err, TextBufferAllocator& buffers) {
  print_banner(out);
  if (is_usage_request(args)) {
    print_usage(out);
    return 1;
  }
  try {
    Run run(env, out, err, buffers);
    if (MaybeError e = run.execute(args[0])) return print_run_error(*e, out, err);
    out.flush();
    return 0;
  } catch (const std::bad_alloc&) {
    // Memory exhaustion anywhere in the run is the one report the
    // program has for it.
    return print_run_error(no_memory_error(), out, err);
  }
}

}  // namespace orq::basemend
