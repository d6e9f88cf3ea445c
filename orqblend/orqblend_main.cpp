// The run of ORQBLEND, step by step: banner, arguments, file set-up, then a
// listing or a merge followed by the two renames that replace the base file.
#include "orqblend/orqblend_main.h"

#include <cerrno>
#include <memory>
#include <new>

#include "orqblend/command_line.h"
#include "orqblend/file_roles.h"
#include "orqblend/listing.h"
#include "orqblend/merge.h"
#include "orqblend/messages.h"
#include "orqblend/replacement.h"
#include "orqblend/reports.h"
#include "orqblend/usage.h"
#include "platform/dos_names.h"
#include "platform/scratch_file.h"

namespace orq::orqblend {

namespace {

using platform::File;
using platform::OpenMode;
using platform::Status;

// The files of one run once set up. It lives until the program's last
// message is out, so that the replace lock is held to the very end.
struct RunFiles {
  Kind kind = Kind::templates;
  std::string supplemental_path;  // as typed: files are found by the name as spelled
  std::string supplemental_name;  // upper-cased, as messages show it
  std::string orq_name;
  std::unique_ptr<File> supplemental;  // nullptr: absent (copy only)
  std::unique_ptr<File> orq;           // nullptr: absent (list only)
  // Held from before the base file is opened until the program ends.
  std::unique_ptr<File> replace_lock;
  Replacement replacement;  // the base, backup and intermediate files' names
  std::unique_ptr<File> intermediate;
};

// Reports the argument errors; false when the run must end.
bool arguments_accepted(const CommandLine& cl, std::ostream& err) {
  for (const std::string& e : cl.errors) print_error(err, e);
  if (cl.object_list_overflow) {
    err << "Internal object list error.\n";
    return false;
  }
  if (cl.errors.empty()) return true;
  // The DOS hint named "ORQBLEND ?", which a shell would expand as a
  // pattern; these two forms reach the usage texts from a shell.
  err << "\nFor instructions, run orqblend '?' or orqblend --help\n";
  return false;
}

std::string orq_missing(const RunFiles& files) {
  return files.orq_name + " not found in current drive/directory.\n";
}

// The base file's names once it is open (or found absent under copy).
void note_base_file(platform::Env& env, const std::string& path, const std::string& name, File* base,
                    Replacement& r) {
  r.base_path = env.resolve(path);  // the name it has on disk, so the merged file keeps it
  r.base_name = name;
  if (base != nullptr) r.base_id = identity_of(*base);
}

// Every operation but copy: the supplemental file is read, the ORQ file is
// rewritten; a listing reads both and locks nothing.
bool open_for_merge(platform::Env& env, bool list, RunFiles& files, std::ostream& err) {
  Status st = env.open(files.supplemental_path, OpenMode::read_only, &files.supplemental);
  if (!st.ok()) {
    print_cancelling_error(err, files.supplemental_name + " not found.\n" + refusal_reason(st));
    return false;
  }
  if (!list) {
    st = lock_base_file(env, files.orq_name, files.orq_name, err, &files.replace_lock);
    if (!st.ok()) {
      print_cancelling_error(err, orq_missing(files) + st.text() + "\n");
      return false;
    }
  }
  st = env.open(files.orq_name, OpenMode::read_only, &files.orq);
  if (!st.ok()) {
    files.orq.reset();
    // A listing goes on without an ORQ file that is not there, but not past
    // a name that is ambiguous or not a regular file.
    if (list && refusal_reason(st).empty()) return true;
    print_cancelling_error(err, orq_missing(files) + refusal_reason(st));
    return false;
  }
  if (list) return true;
  note_base_file(env, files.orq_name, files.orq_name, files.orq.get(), files.replacement);
  files.replacement.backup_path = orq_backup_name(files.kind);
  files.replacement.backup_name = files.replacement.backup_path;
  return true;
}

// Copy: the ORQ file is read, the supplemental file, which need not exist,
// is rewritten.
bool open_for_copy(platform::Env& env, RunFiles& files, std::ostream& err) {
  Status st = env.open(files.orq_name, OpenMode::read_only, &files.orq);
  if (!st.ok()) {
    print_cancelling_error(err, orq_missing(files) + refusal_reason(st));
    return false;
  }
  // The merged file can only take the supplemental file's name; when that
  // cannot be had, the run ends as the final rename would have ended it.
  const auto cannot_create = [&](const std::string& reason) {
    err << "Error: Could not create " << files.supplemental_name << '\n' << reason << CANCEL_NOTICE;
  };
  st = lock_base_file(env, files.supplemental_path, files.supplemental_name, err, &files.replace_lock);
  if (!st.ok()) {
    cannot_create(st.text() + "\n");
    return false;
  }
  st = env.open(files.supplemental_path, OpenMode::read_only, &files.supplemental);
  if (!st.ok()) {
    files.supplemental.reset();
    if (!refusal_reason(st).empty()) {
      cannot_create(refusal_reason(st));
      return false;
    }
  }
  note_base_file(env, files.supplemental_path, files.supplemental_name, files.supplemental.get(),
                 files.replacement);
  if (files.supplemental) {
    files.replacement.backup_path = supplemental_backup_path(files.supplemental_path);
    files.replacement.backup_name = supplemental_backup_name(files.supplemental_name);
  }
  return true;
}

// The backup name must be free before anything is written.
bool backup_name_free(platform::Env& env, const Replacement& r, std::ostream& err) {
  if (r.backup_path.empty()) return true;
  std::unique_ptr<File> probe;
  const Status st = env.open(r.backup_path, OpenMode::read_only, &probe);
  if (st.ok()) {
    probe->close();
    print_error(err, "Could not create " + r.backup_name);
    err << "A file of that name already exists.\n" << CANCEL_NOTICE;
    return false;
  }
  if (st.error != ENOENT) {
    err << r.backup_name << ": " << st.text() << '\n' << CANCEL_NOTICE;
    return false;
  }
  return true;
}

bool create_intermediate(platform::Env& env, Operation operation, RunFiles& files,
                         std::ostream& err) {
  Replacement& r = files.replacement;
  r.intermediate_path = intermediate_file_path(operation, files.supplemental_path);
  const Status st = platform::open_scratch_file(env, r.intermediate_path, &files.intermediate);
  if (!st.ok()) {
    print_cancelling_error(err, "Could not create intermediate file.\n" + refusal_reason(st));
    return false;
  }
  r.intermediate_id = identity_of(*files.intermediate);
  // The merged file takes the base file's place, so it takes its permissions
  // too: a private file stays private. Where they cannot be carried over the
  // new file keeps the default ones.
  File* base = operation == Operation::copy ? files.supplemental.get() : files.orq.get();
  uint32_t mode = 0;
  if (base != nullptr && base->permissions(&mode).ok()) {
    (void)files.intermediate->set_permissions(mode);
  }
  return true;
}

// Opens the two files in their roles (taking the replace lock before the
// base file), checks that the backup name is free and that the base file's
// name has one spelling only, and creates the intermediate file. False
// (after its message) on failure.
bool set_up_files(platform::Env& env, const RunSettings& settings, RunFiles& files,
                  std::ostream& err) {
  files.supplemental_path = settings.supplemental_name;
  files.supplemental_name = platform::upper_case(settings.supplemental_name);
  const std::optional<Kind> kind = kind_of_file_name(files.supplemental_name);
  if (!kind) {
    print_cancelling_error(err, "You must specify an extension of either .MAC, .MCR, or .GET\n");
    return false;
  }
  files.kind = *kind;
  files.orq_name = orq_file_name(*kind);
  const bool opened = settings.operation == Operation::copy
                          ? open_for_copy(env, files, err)
                          : open_for_merge(env, settings.list, files, err);
  if (!opened || !backup_name_free(env, files.replacement, err)) return false;
  if (settings.list) return true;
  if (!base_name_single(env, files.replacement, err)) return false;
  return create_intermediate(env, settings.operation, files, err);
}

int list_files(RunFiles& files, std::ostream& out, std::ostream& err) {
  formats::ObjectIoResult r =
      list_object_file(*files.supplemental, files.kind, files.supplemental_name, out);
  if (!r.ok()) {
    print_object_io_failure(err, r, files.supplemental_name);
    return 1;
  }
  if (files.orq && files.orq_name != files.supplemental_name) {
    r = list_object_file(*files.orq, files.kind, files.orq_name, out);
    if (!r.ok()) {
      print_object_io_failure(err, r, files.orq_name);
      return 1;
    }
  }
  return 0;
}

formats::ObjectIoResult write_failure(const Status& st) {
  formats::ObjectIoResult r;
  r.error = (st.error == ENOSPC || st.error == EDQUOT) ? formats::ObjectIoError::disk_full
                                                       : formats::ObjectIoError::write_failed;
  r.status = st;
  return r;
}

// Flushes the merged file to the disk before it takes the base file's name.
formats::ObjectIoResult finish_intermediate(File& intermediate) {
  Status st = intermediate.sync();
  if (!st.ok()) return write_failure(st);
  st = intermediate.close();
  if (!st.ok()) return write_failure(st);
  return {};
}

int merge_files(platform::Env& env, const RunSettings& settings, RunFiles& files,
                std::ostream& out, std::ostream& err) {
  const bool copy = settings.operation == Operation::copy;
  const NameIndex object_list(settings.objects);
  MergeJob job;
  job.kind = files.kind;
  job.operation = settings.operation;
  job.precedence = settings.precedence;
  job.object_list = &object_list;
  job.source = copy ? files.orq.get() : files.supplemental.get();
  job.source_name = copy ? files.orq_name : files.supplemental_name;
  job.base = copy ? files.supplemental.get() : files.orq.get();
  job.base_name = copy ? files.supplemental_name : files.orq_name;
  job.output = files.intermediate.get();

  const MergeOutcome outcome = merge(job);
  if (!outcome.failure.ok()) {
    print_object_io_failure(err, outcome.failure, outcome.failed_input);
    return 1;
  }
  if (!outcome.succeeded) {
    print_failure_report(out, outcome.lists, job.source_name, job.base_name);
    platform::remove_own_file(env, files.replacement.intermediate_path, *files.intermediate);
    files.intermediate->close();
    err << CANCEL_NOTICE;
    return 1;
  }
  const formats::ObjectIoResult finished = finish_intermediate(*files.intermediate);
  if (!finished.ok()) {
    print_object_io_failure(err, finished, "");
    return 1;
  }
  job.source->close();
  if (job.base) job.base->close();

  const Replacement& r = files.replacement;
  if (!put_merged_file_in_place(env, r, err)) return 1;
  out << "Merge operation successfully completed.\n\n";
  print_success_report(out, outcome.lists, job.source_name, job.base_name);
  if (!r.backup_path.empty())
    out << "Your original " << job.base_name << " file has been renamed to " << r.backup_name << '\n';
  return 0;
}

int run(platform::Env& env, const std::vector<std::string>& args, RunFiles& files, std::ostream& out,
        std::ostream& err) {
  print_banner(out);
  const CommandLine cl = parse_command_line(args);
  if (cl.usage) {
    print_usage(out);
    return 0;
  }
  if (!arguments_accepted(cl, err)) return 1;
  if (!set_up_files(env, cl.settings, files, err)) return 1;
  if (cl.settings.list) return list_files(files, out, err);
  return merge_files(env, cl.settings, files, out, err);
}

}  // namespace

int orqblend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  // The files, and with them the replace lock, outlast every message below.
  RunFiles files;
  // Allocation failures are the one exception that can reach here; they end
  // the run with the program's own message, as every other failure does.
  try {
    return run(env, args, files, out, err);
  } catch (const std::bad_alloc&) {
    print_out_of_memory(err);
    return 1;
  }
}

}  // namespace orq::orqblend
