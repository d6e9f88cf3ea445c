// ORQBLEND's failure texts, and the one place where a failed object file
// operation is turned into its message on the standard error stream.
#pragma once

#include <ostream>
#include <string>

#include "formats/object_io.h"
#include "platform/status.h"

namespace orq::orqblend {

inline constexpr const char* CANCEL_NOTICE = "\nMerge operation cancelled.\n";

// "Error: " + message + line end.
void print_error(std::ostream& err, const std::string& message);

// The error form with the cancel notice as the message's last part:
// "Error: " + message + cancel notice + line end.
void print_cancelling_error(std::ostream& err, const std::string& message);

// For a refusal of the platform's own (a name that matches several files,
// a name that is not a regular file, a file another run holds), its text
// and a line end, to follow a message that gives no reason; empty for an
// ordinary system error, whose message stays as it is.
std::string refusal_reason(const platform::Status& status);

// The message of a failed read, write or container check. `input_name` is
// the file that was being read when the failure is an input one.
void print_object_io_failure(std::ostream& err, const formats::ObjectIoResult& failure,
                             const std::string& input_name);

// The message when memory cannot be allocated.
void print_out_of_memory(std::ostream& err);

}  // namespace orq::orqblend
