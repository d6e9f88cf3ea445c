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
#include "orqblend/reports.h"
#include "orqblend/usage.h"
#include "platform/dos_names.h"
#include "platform/scratch_file.h"

namespace orq::orqblend {

namespace {

using platform::File;
using platform::OpenMode;
using platform::Status;

// The files of one run once set up.
struct RunFiles {
  Kind kind = Kind::templates;
  std::string supplemental_name;  // upper-cased
  std::string orq_name;
  std::unique_ptr<File> supplemental;  // nullptr: absent (copy only)
  std::unique_ptr<File> orq;           // nullptr: absent (list only)
  std::string backup_name;             // empty: no backup is made
  std::string intermediate_path;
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
  err << "\nFor instructions, run ORQBLEND ?\n";
  return false;
}

void cancel_with_error(std::ostream& err, const std::string& message) {
  print_error(err, message + CANCEL_NOTICE);
}

// Opens the two files in their roles, checks that the backup name is free
// and creates the intermediate file. False (after its message) on failure.
bool set_up_files(platform::Env& env, const RunSettings& settings, RunFiles& files,
                  std::ostream& err) {
  files.supplemental_name = platform::upper_case(settings.supplemental_name);
  const std::optional<Kind> kind = kind_of_file_name(files.supplemental_name);
  if (!kind) {
    cancel_with_error(err, "You must specify an extension of either .MAC, .MCR, or .GET\n");
    return false;
  }
  files.kind = *kind;
  files.orq_name = orq_file_name(*kind);
  const std::string orq_missing = files.orq_name + " not found in current drive/directory.\n";

  if (settings.operation == Operation::copy) {
    if (!env.open(files.orq_name, OpenMode::read_only, &files.orq).ok()) {
      cancel_with_error(err, orq_missing);
      return false;
    }
    if (env.open(files.supplemental_name, OpenMode::read_only, &files.supplemental).ok()) {
      files.backup_name = supplemental_backup_name(files.supplemental_name);
    } else {
      files.supplemental.reset();
    }
  } else {
    if (!env.open(files.supplemental_name, OpenMode::read_only, &files.supplemental).ok()) {
      cancel_with_error(err, files.supplemental_name + " not found.\n");
      return false;
    }
    if (!env.open(files.orq_name, OpenMode::read_only, &files.orq).ok()) {
      files.orq.reset();
      if (!settings.list) {
        cancel_with_error(err, orq_missing);
        return false;
      }
    }
    if (!settings.list) files.backup_name = orq_backup_name(*kind);
  }

  if (!files.backup_name.empty()) {
    std::unique_ptr<File> probe;
    const Status st = env.open(files.backup_name, OpenMode::read_only, &probe);
    if (st.ok()) {
      probe->close();
      print_error(err, "Could not create " + files.backup_name);
      err << "A file of that name already exists.\n" << CANCEL_NOTICE;
      return false;
    }
    if (st.error != ENOENT) {
      err << files.backup_name << ": " << st.text() << '\n' << CANCEL_NOTICE;
      return false;
    }
  }

  if (settings.list) return true;
  files.intermediate_path = intermediate_file_path(settings.operation, files.supplemental_name);
  if (!platform::open_scratch_file(env, files.intermediate_path, &files.intermediate).ok()) {
    cancel_with_error(err, "Could not create intermediate file.\n");
    return false;
  }
  // The merged file takes the base file's place, so it takes its permissions
  // too: a private file stays private. Where they cannot be carried over the
  // new file keeps the default ones.
  File* base = settings.operation == Operation::copy ? files.supplemental.get() : files.orq.get();
  uint32_t mode = 0;
  if (base != nullptr && base->permissions(&mode).ok()) {
    (void)files.intermediate->set_permissions(mode);
  }
  return true;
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

// The last rename, which gives the merged file the base file's name. By now
// the base file may be under its backup name, so a failure here, even one
// for want of memory while the names are resolved, must be reported as the
// rename's failure, whose message says where the file is.
Status put_in_place(platform::Env& env, const std::string& intermediate, const std::string& base) {
  try {
    return env.rename(intermediate, base);
  } catch (const std::bad_alloc&) {
    return Status::of(ENOMEM);
  }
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
    files.intermediate->close();
    env.remove(files.intermediate_path);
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

  if (!files.backup_name.empty() && !env.rename(job.base_name, files.backup_name).ok()) {
    cancel_with_error(err, "Could not create " + files.backup_name + "\n");
    return 1;
  }
  if (!put_in_place(env, files.intermediate_path, job.base_name).ok()) {
    // Streamed piece by piece: nothing may be allocated while the user's
    // file is only under its backup name.
    err << "Error: Could not create " << job.base_name;
    if (!files.backup_name.empty()) err << " - use " << files.backup_name;
    err << '\n' << CANCEL_NOTICE;
    return 1;
  }
  out << "Merge operation successfully completed.\n\n";
  print_success_report(out, outcome.lists, job.source_name, job.base_name);
  if (!files.backup_name.empty())
    out << "Your original " << job.base_name << " file has been renamed to " << files.backup_name
        << '\n';
  return 0;
}

int run(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err) {
  print_banner(out);
  const CommandLine cl = parse_command_line(args);
  if (cl.usage) {
    print_usage(out);
    return 0;
  }
  if (!arguments_accepted(cl, err)) return 1;
  RunFiles files;
  if (!set_up_files(env, cl.settings, files, err)) return 1;
  if (cl.settings.list) return list_files(files, out, err);
  return merge_files(env, cl.settings, files, out, err);
}

}  // namespace

int orqblend_main(platform::Env& env, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  // Allocation failures are the one exception that can reach here; they end
  // the run with the program's own message, as every other failure does.
  try {
    return run(env, args, out, err);
  } catch (const std::bad_alloc&) {
    print_out_of_memory(err);
    return 1;
  }
}

}  // namespace orq::orqblend
