// The merge: writes the complete merged object file into the intermediate
// file, deciding for every name both files hold which version survives,
// and fills the report lists.
#pragma once

#include <string>

#include "formats/object_io.h"
#include "orqblend/name_index.h"
#include "orqblend/report_lists.h"
#include "orqblend/run_settings.h"
#include "platform/file.h"

namespace orq::orqblend {

struct MergeJob {
  Kind kind = Kind::templates;
  Operation operation = Operation::none;
  Precedence precedence = Precedence::none;
  const NameIndex* object_list = nullptr;  // the names after -o
  platform::File* source = nullptr;
  std::string source_name;
  platform::File* base = nullptr;  // nullptr: the base file does not exist
  std::string base_name;
  platform::File* output = nullptr;  // the intermediate file
};

struct MergeOutcome {
  // A read, write or container failure that ended the merge at once.
  formats::ObjectIoResult failure;
  std::string failed_input;  // the input file involved, for its message
  // False when a same-name clash could not be resolved (the merge ran to
  // its end so that the same-name list holds every clash).
  bool succeeded = true;
  ReportLists lists;
};

MergeOutcome merge(const MergeJob& job);

}  // namespace orq::orqblend
