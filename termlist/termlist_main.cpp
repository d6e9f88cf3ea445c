// The lister's run, step by step, and its one place for failure reports.
#include "termlist/termlist_main.h"

#include <memory>
#include <optional>

#include "termlist/console.h"
#include "termlist/keyword_collect.h"
#include "termlist/keyword_load.h"
#include "termlist/keyword_sort.h"
#include "termlist/list_file.h"
#include "termlist/messages.h"
#include "termlist/progress_display.h"
#include "termlist/terminal_screen.h"

namespace orq::termlist {

namespace {

// Takes a run from its arguments to the saved list, each step filling what the next one reads. The
// keyword file is loaded into a buffer and an index, the sort reorders the index, and the save
// writes from both. A refused argument list gets the usage text, and a later failure goes through
// fail(); both end with status 1.
constexpr const char* KEYWORD_FILE_EXTENSION = ".KEY";

struct Names {
  std::string textbase;
  std::string keyword_file;
  std::string list_file;
};

// Prints the usage text only after the failures that failure_shows_usage() picks. The flush sends
// the report out before the status is returned.
int fail(Console& console, Failure failure, const Names& names, const std::string& reason = {}) {
  console.print(failure_report(failure, names.keyword_file, names.list_file, reason));
  if (failure_shows_usage(failure)) console.print(usage_text());
  console.flush();
  return 1;
}

bool arguments_fit(const std::vector<std::string>& args) {
  // The size test comes first because args[0] and args[1] exist only once it holds.
  return args.size() == 2 && args[0].size() <= MAX_TEXTBASE_ARG &&
         args[1].size() <= MAX_LIST_FILE_ARG;
}

// Whether the list file's name is taken: it opens, or something that is not
// a regular file (a FIFO, a device) stands there, which *reason then names.
bool list_file_taken(platform::Env& env, const std::string& name, std::string* reason) {
  std::unique_ptr<platform::File> file;
  const platform::Status opened = env.open(name, platform::OpenMode::read_only, &file);
  if (opened.ok()) {
    (void)file->close();
    return true;
  }
  // Other failed opens count as free, a dangling link for example. The creation in
  // save_list_file() then has the last word.
  if (opened.error != platform::ERROR_NOT_REGULAR || opened.detail.empty()) return false;
  *reason = opened.text();
  return true;
}

}  // namespace

int termlist_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                 BlockAllocator& allocator) {
  Console console(out);
  std::unique_ptr<platform::File> tty;
  if (!env.open_terminal(&tty).ok()) tty.reset();
  // The screen work is done with the controls of the terminal's type.
  platform::TerminalControls controls;
  if (tty) controls = platform::load_terminal_controls(env.getenv("TERM").value_or(""));
  TerminalScreen screen(std::move(tty), std::move(controls), console);
  ProgressDisplay display(screen);

  screen.clear();
  console.print(banner_text());
  if (!arguments_fit(args)) {
    console.print(usage_text());
    console.flush();
    return 1;
  }
  // The extension is always appended, so "proj.key" becomes "proj.key.KEY".
  const Names names{args[0], args[0] + KEYWORD_FILE_EXTENSION, args[1]};
  std::string reason;
  // Checked before loading, so a taken list name is reported even when the keyword file is missing
  // too.
  if (list_file_taken(env, names.list_file, &reason)) {
    return fail(console, Failure::list_file_exists, names, reason);
  }

  KeywordBuffer buffer;
  KeywordIndex index;
  if (auto failure =
          load_keyword_file(env, names.keyword_file, allocator, &buffer, &index, &reason)) {
    return fail(console, *failure, names, reason);
  }
  console.print(searching_text(names.textbase));
  if (auto failure = collect_keywords(buffer, &index)) return fail(console, *failure, names);

  console.print(SORTING_TEXT);
  // Started between the two halves of the line, which leaves the blanks for the digits in front of
  // the tail.
  display.start(index.count);
  console.print(SORTING_TAIL);
  // Both bounds are inclusive. A file with nothing to list has already failed in
  // collect_keywords(), so the last position is at least 0.
  sort_keywords(index.entries(), buffer.bytes.get(), 0, index.count - 1, display);

  uint16_t written = 0;
  if (auto failure = save_list_file(env, names.list_file, buffer, index, console, display,
                                    &written, &reason)) {
    return fail(console, *failure, names, reason);
  }
  console.print(final_text(written, names.list_file));
  console.flush();
  return 0;
}

int termlist_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out) {
  return termlist_main(env, args, out, default_allocator());
}

}  // namespace orq::termlist
