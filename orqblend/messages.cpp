// Texts of the failures of object file reads, writes and checks.
#include "orqblend/messages.h"

namespace orq::orqblend {

using formats::ObjectIoError;

void print_error(std::ostream& err, const std::string& message) {
  err << "Error: " << message << '\n';
}

void print_cancelling_error(std::ostream& err, const std::string& message) {
  // The notice brings its own line ends and print_error adds another, so "Error: X" is followed by
  // the cancel line and then an empty line.
  print_error(err, message + CANCEL_NOTICE);
}

std::string refusal_reason(const platform::Status& status) {
  // An empty detail marks the ordinary system error, so the caller can append the result without
  // testing it.
  if (status.ok() || status.detail.empty()) return "";
  return status.detail + "\n";
}

void print_object_io_failure(std::ostream& err, const formats::ObjectIoResult& failure,
                             const std::string& input_name) {
  // Only the malformed case uses `input_name`; read and write failures take their reason from the
  // status instead. There is no default label, so a new ObjectIoError value needs its own case
  // here or it prints nothing.
  switch (failure.error) {
    case ObjectIoError::none: return;
    case ObjectIoError::read_failed:
      err << "Error reading input file: " << failure.status.text() << '\n';
      return;
    case ObjectIoError::unexpected_eof:
      err << "Error: unexpected end-of-file in input file\n";
      return;
    case ObjectIoError::write_failed:
      err << "Error writing output file: " << failure.status.text() << '\n';
      return;
    case ObjectIoError::disk_full:
      err << "Error writing to disk.  Disk is probably full.\n" << CANCEL_NOTICE;
      return;
    case ObjectIoError::not_valid:
      err << "Error: file is not a valid ORQ file.";
      return;
    case ObjectIoError::refused_version:
      err << "Your file was created with an earlier version of ORQ.\n"
          << "ORQBLEND is not compatible with this version.";
      return;
    case ObjectIoError::malformed:
      err << "Error: malformed object in input file " << input_name;
      // The detail is optional, and the brackets appear only with it: "... input file NEW.GET
      // (detail)".
      if (!failure.detail.empty()) err << " (" << failure.detail << ")";
      err << '\n';
      return;
  }
}

void print_out_of_memory(std::ostream& err) {
  err << "Fatal internal error: not enough memory.\n" << CANCEL_NOTICE;
}

}  // namespace orq::orqblend
