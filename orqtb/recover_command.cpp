// The recover command: the textbase's lock, the shared rollback, and one
// message per outcome.
#include "orqtb/recover_command.h"

#include <cerrno>

#include "basemend/in_progress.h"
#include "basemend/names.h"
#include "basemend/textbase_files.h"
#include "basemend/undo_recovery.h"
#include "orqtb/orqtb_main.h"
#include "orqtb/textbase_image.h"

namespace orq::orqtb {

namespace {

using basemend::RecoveryOutcome;

// The shared end of both failures, a lock that cannot be taken and a rollback that fails. The
// caller returns the result as the exit status.
int stopped(std::ostream& err, const std::string& textbase, const std::string& what) {
  err << "orqtb: recovery of " << textbase << " stopped: " << what << "\n";
  return EXIT_UNREADABLE;
}

}  // namespace

int run_recover(platform::Env& env, const std::string& argument, std::ostream& out,
                std::ostream& err) {
  const basemend::RunName typed = basemend::typed_name(argument);
  basemend::TargetTextbase target;
  target.base = basemend::base_path(typed);
  const std::string textbase = shown_name(target.base.path);
  // Without a journal or a marker there is nothing to take the lock for
  // (and no lock file is made beside a name that was mistyped); the
  // rollback looks again under the lock.
  platform::FileStatus st;
  const std::string journal_path = basemend::name_with_extension(target.base.path, basemend::JOURNAL_EXTENSION);
  const std::string marker_path = basemend::name_with_extension(target.base.path, basemend::MARKER_EXTENSION);
  const platform::Status journal_seen = env.stat(journal_path, &st);
  const platform::Status marker_seen = env.stat(marker_path, &st);
  // Only ENOENT counts as absent, and both files must be. If stat fails for another reason, such
  // as a directory without search permission, the run goes on to the lock instead of claiming that
  // there is nothing to recover.
  if (journal_seen.error == ENOENT && marker_seen.error == ENOENT) {
    out << textbase << ": nothing to recover (no undo journal, no update in progress).\n";
    return EXIT_CLEAN;
  }
  if (basemend::MaybeError e = basemend::lock_textbase(env, typed, target)) {
    // An error that carries out_text is taken as a textbase in use: a finding with status 1, on
    // the standard output. An error without it is a failure with status 2.
    if (!e->out_text.empty()) {
      out << textbase << " is in use (an update may be running): nothing changed; "
          << "run recover again when it has ended.\n";
      return EXIT_VIOLATIONS;
    }
    // The line may bring its own newline; stopped adds one, so it is taken off here to keep the
    // message to one line.
    std::string reason = e->reason_line;
    if (!reason.empty() && reason.back() == '\n') reason.pop_back();
    return stopped(err, textbase, reason);
  }

  const basemend::RecoveryResult r = basemend::recover_textbase(env, target.base.path);
  const std::string journal = shown_name(journal_path);
  const std::string marker = shown_name(marker_path);
  switch (r.outcome) {
    // Possible although a file was seen above: another recover may have cleaned up between that
    // look and the lock.
    case RecoveryOutcome::nothing_to_do:
      out << textbase << ": nothing to recover (no undo journal, no update in progress).\n";
      return EXIT_CLEAN;
    case RecoveryOutcome::restored:
      // Each count picks its own singular, as in "1 file, 1 range put back" or "2 files, 3 ranges
      // put back".
      out << textbase << ": restored as it was before the interrupted update (" << r.files
          << (r.files == 1 ? " file, " : " files, ") << r.ranges
          << (r.ranges == 1 ? " range" : " ranges") << " put back"
          << (r.tail_dropped ? "; the journal's unfinished last record was never used" : "")
          << ").\n";
      return EXIT_CLEAN;
    case RecoveryOutcome::completed_update_kept:
      out << textbase << ": the interrupted update had completed; its changes are kept and "
          << journal << " and " << marker << " removed.\n";
      return EXIT_CLEAN;
    // Status 1 tells a script that the file is still there and needs a person to look at it,
    // although nothing failed.
    case RecoveryOutcome::not_a_journal:
      out << journal << " is not an undo journal: left alone, nothing changed.\n";
      return EXIT_VIOLATIONS;
    case RecoveryOutcome::marker_without_journal:
      out << marker << " is an update marker without an undo journal (an update of an older "
          << "version, or another program): left alone, nothing changed.\n";
      return EXIT_VIOLATIONS;
    // Leaves the switch for the failure return below it. With no default label, a compiler can
    // warn when an outcome is added to the enumeration but not handled here.
    case RecoveryOutcome::failed:
      break;
  }
  // Names the file the rollback stopped at and the system's reason, as in "TB.FTX: No such file or
  // directory".
  return stopped(err, textbase, shown_name(r.file) + ": " + r.status.text());
}

}  // namespace orq::orqtb
