// The lock and the checks that guard the replacement of the base file: the
// directory lock every run (and the designer's save) takes before the base
// file is read, and the two renames at the end of a merge, each made only
// while its name still leads to the file this run means.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/env.h"

namespace orq::orqblend {

// Takes the replace lock for the base file at `path`, waiting for another
// run as long as the platform allows; when it has to wait it says so on
// `err` in one line that names the file as messages show it (`name`).
platform::Status lock_base_file(platform::Env& env, const std::string& path, const std::string& name,
                                std::ostream& err, std::unique_ptr<platform::File>* lock);

// Which file an open handle is; nothing when the file system cannot tell.
std::optional<platform::FileId> identity_of(platform::File& file);

// Everything the end of a merge needs to know about the files it renames.
struct Replacement {
  std::string base_path;  // the base file's name on disk
  std::string base_name;  // the base file's name as messages show it
  // The file that was read as the base; nothing when it did not exist or
  // its identity cannot be told.
  std::optional<platform::FileId> base_id;
  std::string backup_path;  // empty: no backup is made
  std::string backup_name;
  std::string intermediate_path;
  std::optional<platform::FileId> intermediate_id;
};

// The base file's name must have one spelling only: beside another one the
// merged file could not take the name once the base file has moved away,
// and later runs would take the other file for the base file. Checked
// before anything is written; false after the failure's message on `err`.
bool base_name_single(platform::Env& env, const Replacement& r, std::ostream& err);

// Moves the base file to its backup name and the merged file to the base
// file's name. Before each rename the name must still lead to the file the
// run read or wrote: a file another program put there meanwhile is never
// moved. False after the failure's message on `err`.
bool put_merged_file_in_place(platform::Env& env, const Replacement& r, std::ostream& err);

}  // namespace orq::orqblend
