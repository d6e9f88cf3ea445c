// ORQBLEND's failure texts, and the one place where a failed object file
// operation is turned into its message on the standard error stream.
#pragma once

#include <ostream>
#include <string>

#include "formats/object_io.h"

namespace orq::orqblend {

inline constexpr const char* CANCEL_NOTICE = "\nMerge operation cancelled.\n";

// "Error: " + message + line end.
void print_error(std::ostream& err, const std::string& message);

// The message of a failed read, write or container check. `input_name` is
// the file that was being read when the failure is an input one.
void print_object_io_failure(std::ostream& err, const formats::ObjectIoResult& failure,
                             const std::string& input_name);

// The message when memory cannot be allocated.
void print_out_of_memory(std::ostream& err);

}  // namespace orq::orqblend
